#include "host/libretro/pad_keys.hpp"

#include <libretro.h>

#include "host/pc/keys.hpp"

namespace host::libretro {

Key pad_key(unsigned button) {
  switch (button) {
    case RETRO_DEVICE_ID_JOYPAD_B:
    case RETRO_DEVICE_ID_JOYPAD_SELECT:
      return keys::escape;
    case RETRO_DEVICE_ID_JOYPAD_UP:
      return keys::up;
    case RETRO_DEVICE_ID_JOYPAD_DOWN:
      return keys::down;
    case RETRO_DEVICE_ID_JOYPAD_LEFT:
      return keys::left;
    case RETRO_DEVICE_ID_JOYPAD_RIGHT:
      return keys::right;
    default:
      return keys::space;
  }
}

std::vector<KeyEvent> PadKeys::update(uint16_t held) {
  // Whether any button of this key is down in `buttons`.
  const auto key_held = [](uint16_t buttons, Key key) {
    for (unsigned b = 0; b < pad_buttons; ++b) {
      if ((buttons >> b & 1) != 0 && pad_key(b) == key) return true;
    }
    return false;
  };
  // Each key once, in the order of its first changed button, compared whole before and
  // after: one button let go as another of the same key goes down is no release.
  std::vector<KeyEvent> events;
  std::vector<Key> seen;
  for (unsigned b = 0; b < pad_buttons; ++b) {
    if (((held_ ^ held) >> b & 1) == 0) continue;
    const Key key = pad_key(b);
    bool done = false;
    for (Key k : seen) done = done || k == key;
    if (done) continue;
    seen.push_back(key);
    const bool before = key_held(held_, key), after = key_held(held, key);
    if (before != after) events.push_back({key, after});
  }
  held_ = held;
  return events;
}

}  // namespace host::libretro
