#pragma once
// Every key of the PC keyboard by name, with its set-1 make code: the one table of codes.
// The key script's names, the BIOS keystroke table and the displays' key tables are all
// written in terms of these.
//
// Make codes of the US 101/102-key keyboard (scan code set 1, as the keyboard controller
// hands them to the PC); grey keys send 0xE0 ahead of theirs. Pause has no make code of its
// own: it sends E1 1D 45 E1 9D C5, or E0 46 E0 C6 (Ctrl-Break) while a Ctrl key is down; it
// is named {0x45, extended} here, apart from Num Lock's plain 0x45.

#include "host/pc/key_event.hpp"

namespace host::keys {

constexpr Key plain(uint8_t make) { return Key{make, false}; }
constexpr Key grey(uint8_t make) { return Key{make, true}; }

// The main block, row by row.
inline constexpr Key escape = plain(0x01);
inline constexpr Key digit_1 = plain(0x02), digit_2 = plain(0x03), digit_3 = plain(0x04), digit_4 = plain(0x05),
                     digit_5 = plain(0x06), digit_6 = plain(0x07), digit_7 = plain(0x08), digit_8 = plain(0x09),
                     digit_9 = plain(0x0A), digit_0 = plain(0x0B);
inline constexpr Key minus = plain(0x0C), equals = plain(0x0D), backspace = plain(0x0E), tab = plain(0x0F);
inline constexpr Key q = plain(0x10), w = plain(0x11), e = plain(0x12), r = plain(0x13), t = plain(0x14),
                     y = plain(0x15), u = plain(0x16), i = plain(0x17), o = plain(0x18), p = plain(0x19);
inline constexpr Key left_bracket = plain(0x1A), right_bracket = plain(0x1B), enter = plain(0x1C);
inline constexpr Key left_ctrl = plain(0x1D);
inline constexpr Key a = plain(0x1E), s = plain(0x1F), d = plain(0x20), f = plain(0x21), g = plain(0x22),
                     h = plain(0x23), j = plain(0x24), k = plain(0x25), l = plain(0x26);
inline constexpr Key semicolon = plain(0x27), quote = plain(0x28), backquote = plain(0x29);
inline constexpr Key left_shift = plain(0x2A), backslash = plain(0x2B);
inline constexpr Key z = plain(0x2C), x = plain(0x2D), c = plain(0x2E), v = plain(0x2F), b = plain(0x30),
                     n = plain(0x31), m = plain(0x32);
inline constexpr Key comma = plain(0x33), period = plain(0x34), slash = plain(0x35), right_shift = plain(0x36);
inline constexpr Key kp_star = plain(0x37), left_alt = plain(0x38), space = plain(0x39), caps_lock = plain(0x3A);

inline constexpr Key f1 = plain(0x3B), f2 = plain(0x3C), f3 = plain(0x3D), f4 = plain(0x3E), f5 = plain(0x3F),
                     f6 = plain(0x40), f7 = plain(0x41), f8 = plain(0x42), f9 = plain(0x43), f10 = plain(0x44),
                     f11 = plain(0x57), f12 = plain(0x58);

inline constexpr Key num_lock = plain(0x45), scroll_lock = plain(0x46);

// The keypad; with Num Lock off its digits are the cursor functions.
inline constexpr Key kp7 = plain(0x47), kp8 = plain(0x48), kp9 = plain(0x49), kp_minus = plain(0x4A),
                     kp4 = plain(0x4B), kp5 = plain(0x4C), kp6 = plain(0x4D), kp_plus = plain(0x4E),
                     kp1 = plain(0x4F), kp2 = plain(0x50), kp3 = plain(0x51), kp0 = plain(0x52),
                     kp_period = plain(0x53);
inline constexpr Key kp_enter = grey(0x1C), kp_slash = grey(0x35);

// SysRq is what the keyboard sends for Alt + Print Screen; the 102nd key sits left of Z.
inline constexpr Key sys_req = plain(0x54), iso_backslash = plain(0x56);
// Keys of Japanese and Brazilian keyboards.
inline constexpr Key katakana = plain(0x70), ro = plain(0x73), henkan = plain(0x79), muhenkan = plain(0x7B),
                     yen = plain(0x7D);

// The grey keys.
inline constexpr Key right_ctrl = grey(0x1D), print_screen = grey(0x37), right_alt = grey(0x38);
inline constexpr Key home = grey(0x47), up = grey(0x48), page_up = grey(0x49), left = grey(0x4B),
                     right = grey(0x4D), end = grey(0x4F), down = grey(0x50), page_down = grey(0x51),
                     insert = grey(0x52), del = grey(0x53);
inline constexpr Key left_gui = grey(0x5B), right_gui = grey(0x5C), menu = grey(0x5D);

inline constexpr Key pause = grey(0x45);

}  // namespace host::keys
