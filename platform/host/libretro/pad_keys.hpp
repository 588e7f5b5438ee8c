#pragma once
// A gamepad as keys, so that the fire can be ended and the fades left from a couch: every
// button is a key for the intro. A, Start and the other face and shoulder buttons are Space,
// B and Select are Escape, the directions are the arrow keys.

#include <stdint.h>

#include <array>
#include <vector>

#include "host/pc/key_event.hpp"

namespace host::libretro {

// The key of joypad button `button` (RETRO_DEVICE_ID_JOYPAD_*, 0..15).
Key pad_key(unsigned button);

inline constexpr unsigned pad_buttons = 16;

// Turns the buttons held at each poll into key events: a key goes down when the first of
// its buttons does and up when the last of them is let go.
class PadKeys {
 public:
  // `held`: bit n set while button n is down.
  std::vector<KeyEvent> update(uint16_t held);

 private:
  uint16_t held_ = 0;
};

}  // namespace host::libretro
