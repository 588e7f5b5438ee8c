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
  std::vector<KeyEvent> events;
  for (unsigned b = 0; b < pad_buttons; ++b) {
    const bool was = (held_ >> b & 1) != 0, is = (held >> b & 1) != 0;
    if (was == is) continue;
    const Key key = pad_key(b);
    const bool before = key_held(held_, key);
    held_ = static_cast<uint16_t>(held_ ^ (1u << b));
    if (before != key_held(held_, key)) events.push_back({key, is});
  }
  return events;
}

}  // namespace host::libretro
