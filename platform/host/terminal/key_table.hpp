#pragma once
// Which key a terminal's character or key number stands for (US layout).

#include <stdint.h>

#include "host/pc/keys.hpp"

namespace host::terminal {


// Function key n (1..12).
Key function_key(unsigned n);

// Keypad digit 0..9 and its decimal point (code 10), with Num Lock on.
Key keypad_key(unsigned digit);

// The key that types an ASCII character 0x20..0x7E, and whether Shift is held for it.
// False for anything else.
bool key_for_character(uint8_t character, Key& key, bool& shift);

}  // namespace host::terminal
