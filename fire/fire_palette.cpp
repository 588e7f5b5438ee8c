#include "fire_palette.hpp"

#include <stdint.h>

#include "vga.hpp"

// The ramp is walked band by band from three running components rather than stored: each
// band nudges some of them before every write, so the first entry of a band already
// carries its first change. No component ever leaves 0..63.
void load_fire_palette() {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint16_t i = 0;

  for (; i <= 15; ++i) set_dac_entry(static_cast<uint8_t>(i), 0, 0, 0);

  for (; i <= 30; ++i) {  // dark blue, brightening
    blue += 2;
    set_dac_entry(static_cast<uint8_t>(i), red, green, blue);
  }
  for (; i <= 65; ++i) {  // blue fading through violet into dark red
    if (i % 2 == 0) ++red;
    if (blue > 1) --blue;
    set_dac_entry(static_cast<uint8_t>(i), red, green, blue);
  }
  for (; i <= 100; ++i) {  // dark red to brown
    if (i % 3 == 0) ++red;
    if (i % 2 == 0) ++green;
    set_dac_entry(static_cast<uint8_t>(i), red, green, blue);
  }
  for (; i <= 255; ++i) {  // orange to yellow to white
    if (red < 63) ++red;
    if (green < 63) ++green;
    if (blue < 63) ++blue;
    set_dac_entry(static_cast<uint8_t>(i), red, green, blue);
  }
}
