#pragma once
// The physical keys a terminal can name, as set-1 make codes (US layout).

#include <stdint.h>

#include "host/pc/key_event.hpp"

namespace host::terminal {

namespace keys {
inline constexpr Key escape{0x01};
inline constexpr Key backspace{0x0E};
inline constexpr Key tab{0x0F};
inline constexpr Key enter{0x1C};
inline constexpr Key left_ctrl{0x1D};
inline constexpr Key left_shift{0x2A};
inline constexpr Key right_shift{0x36};
inline constexpr Key left_alt{0x38};
inline constexpr Key space{0x39};
inline constexpr Key caps_lock{0x3A};
inline constexpr Key f1{0x3B};  // F1..F10 are 0x3B..0x44
inline constexpr Key num_lock{0x45};
inline constexpr Key scroll_lock{0x46};
inline constexpr Key f11{0x57};
inline constexpr Key f12{0x58};
inline constexpr Key keypad_multiply{0x37};
inline constexpr Key keypad_minus{0x4A};
inline constexpr Key keypad_plus{0x4E};
inline constexpr Key keypad_5{0x4C};
inline constexpr Key keypad_enter{0x1C, true};
inline constexpr Key keypad_divide{0x35, true};
inline constexpr Key right_ctrl{0x1D, true};
inline constexpr Key right_alt{0x38, true};
inline constexpr Key home{0x47, true};
inline constexpr Key up{0x48, true};
inline constexpr Key page_up{0x49, true};
inline constexpr Key left{0x4B, true};
inline constexpr Key right{0x4D, true};
inline constexpr Key end{0x4F, true};
inline constexpr Key down{0x50, true};
inline constexpr Key page_down{0x51, true};
inline constexpr Key insert{0x52, true};
inline constexpr Key del{0x53, true};
}  // namespace keys

// Function key n (1..12).
Key function_key(unsigned n);

// Keypad digit 0..9 and its decimal point (code 10), with Num Lock on.
Key keypad_key(unsigned digit);

// The key that types an ASCII character 0x20..0x7E, and whether Shift is held for it.
// False for anything else.
bool key_for_character(uint8_t character, Key& key, bool& shift);

}  // namespace host::terminal
