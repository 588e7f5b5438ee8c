#pragma once
// SDL reports keys by USB HID position (SDL_Scancode); the keyboard model wants the key as
// a PC keyboard sends it in scan code set 1.

#include <SDL_scancode.h>

#include "host/pc/key_event.hpp"

namespace host::window {

// The PC key at this position. False for keys a PC keyboard does not have (media keys,
// extra function keys, ...). Both Pause and Cancel give keys::pause: with Ctrl held some
// systems report the Pause key as Cancel, and the keyboard model makes Ctrl-Break of it.
bool pc_key(SDL_Scancode scancode, Key& key);

}  // namespace host::window
