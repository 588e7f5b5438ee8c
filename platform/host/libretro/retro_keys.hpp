#pragma once
// The frontend names keys by the symbol they carry on a US keyboard (RETROK_*); the keyboard
// model wants the key as a PC keyboard sends it in scan code set 1.

#include "host/pc/key_event.hpp"

namespace host::libretro {

// The PC key of this RETROK_* code. False for keys a PC keyboard does not have (F13, Power,
// the Euro key, ...). Pause and Break both give keys::pause: the keyboard model makes
// Ctrl-Break of it while a Ctrl key is down.
bool pc_key(unsigned retro_key, Key& key);

}  // namespace host::libretro
