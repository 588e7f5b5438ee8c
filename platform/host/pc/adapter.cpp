#include "host/pc/adapter.hpp"

#include <string.h>

namespace host {

namespace {

constexpr uint8_t default_attribute_palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The mode 0x13 default DAC beyond entry 63, as the adapter's BIOS lays it out: 16 greys,
// then hue wheels at three intensities and three saturations, then black. Nothing the
// intros show depends on it (the fire loads its own palette first); it only has to be
// plausible for anyone looking at a fresh mode 0x13 screen.
DacColor wheel_colour(unsigned index) {
  static constexpr uint8_t tops[3] = {63, 28, 16};
  unsigned block = index / 72;        // intensity
  unsigned within = index % 72;
  unsigned saturation = within / 24;  // 0 strong, 1 middle, 2 pale
  unsigned hue = within % 24;
  uint8_t top = tops[block];
  uint8_t low = static_cast<uint8_t>(saturation == 0 ? 0 : (top * (saturation == 1 ? 49 : 72)) / 100);
  // A hue runs through six segments of four steps: R->Y, Y->G, G->C, C->B, B->M, M->R.
  unsigned segment = hue / 4;
  uint8_t step = static_cast<uint8_t>(low + ((top - low) * (hue % 4)) / 4);
  uint8_t down = static_cast<uint8_t>(top - (step - low));
  switch (segment) {
    case 0: return {top, step, low};
    case 1: return {down, top, low};
    case 2: return {low, top, step};
    case 3: return {low, down, top};
    case 4: return {step, low, top};
    default: return {top, low, down};
  }
}

}  // namespace

DacColor ega_default_colour(uint8_t entry) {
  uint8_t red = static_cast<uint8_t>(((entry >> 2) & 1) * 42 + ((entry >> 5) & 1) * 21);
  uint8_t green = static_cast<uint8_t>(((entry >> 1) & 1) * 42 + ((entry >> 4) & 1) * 21);
  uint8_t blue = static_cast<uint8_t>((entry & 1) * 42 + ((entry >> 3) & 1) * 21);
  return {red, green, blue};
}

DacColor graphics_default_colour(uint8_t entry) {
  static constexpr uint8_t cga[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                         {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                         {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  if (entry < 16) return {cga[entry][0], cga[entry][1], cga[entry][2]};
  if (entry < 32) return {greys[entry - 16], greys[entry - 16], greys[entry - 16]};
  if (entry < 248) return wheel_colour(entry - 32u);
  return {0, 0, 0};
}

void Adapter::set_mode(uint8_t new_mode) {
  mode = new_mode;
  cursor_column = 0;
  cursor_row = 0;
  cursor_start = default_cursor_start;
  cursor_end = default_cursor_end;
  memcpy(attribute_palette, default_attribute_palette, sizeof attribute_palette);
  if (graphics()) {
    memset(graphics_page, 0, sizeof graphics_page);
    for (unsigned entry = 0; entry < dac_entries; ++entry) dac[entry] = graphics_default_colour(static_cast<uint8_t>(entry));
    return;
  }
  for (unsigned cell = 0; cell < text_page_bytes / 2; ++cell) {
    text_page[2 * cell] = 0x20;
    text_page[2 * cell + 1] = 0x07;
  }
  // A text mode set loads entries 0-63; the rest keep what they held.
  for (unsigned entry = 0; entry < 64; ++entry) dac[entry] = ega_default_colour(static_cast<uint8_t>(entry));
}

}  // namespace host
