#pragma once
// What the BIOS keyboard handler stores in its keystroke buffer when a key goes down.

#include <stdint.h>

#include <optional>

#include "host/pc/key_event.hpp"

namespace host {

// The shift state the handler keeps: either Shift, either Ctrl, either Alt, and the two
// lock toggles that change what a key stores.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// The keystroke (scan code << 8) | character that INT 16h hands back for `key` going down
// under `m` on a US keyboard; nullopt when the key stores nothing (the shift and lock keys,
// Pause, and combinations without a code).
std::optional<uint16_t> bios_keystroke(Key key, Modifiers m);

}  // namespace host
