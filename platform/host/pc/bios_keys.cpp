// The BIOS keystroke table of a US keyboard.
//
// Sources of truth: the PC keyboard's standard set-1 make codes (IBM's 101/102-key
// keyboard, scan code set 1 as the keyboard controller translates it), and the keystroke
// codes the PC BIOS documents for its keyboard service, INT 16h, for each key alone and
// with Shift, Ctrl or Alt. Keys and combinations that only an enhanced keyboard has (F11,
// F12, the grey keys, Ctrl+Up, Alt+Enter, ...) are stored with their documented codes; the
// marker character an enhanced BIOS stores for some of them (E0h, F0h) reads as 0, as the
// classic read function returns it. Alt with a keypad digit types a character code in
// decimal and stores nothing while Alt is held, so that is not in the table.

#include "host/pc/bios_keys.hpp"

#include "host/pc/keys.hpp"

namespace host {

namespace {

// How the lock keys act on a key: Caps Lock swaps the case of letters; Num Lock swaps the
// keypad's cursor functions and digits. Shift undoes either.
enum class Lock : uint8_t { none, caps, num };

struct Keystrokes {
  Key key;
  uint16_t normal, shift, ctrl, alt;  // 0: nothing stored
  Lock lock = Lock::none;
};

constexpr uint16_t code(uint8_t scan, uint8_t character) { return static_cast<uint16_t>(scan << 8 | character); }

// The stored scan code of these is the key's make code.
constexpr Keystrokes letter(Key key, char c) {
  const uint8_t lower = static_cast<uint8_t>(c);
  const uint8_t scan = key.make;
  return {key, code(scan, lower), code(scan, lower - 0x20), code(scan, lower & 0x1F), code(scan, 0), Lock::caps};
}

constexpr Keystrokes plain(Key key, uint16_t normal, uint16_t shift, uint16_t ctrl, uint16_t alt) {
  return {key, normal, shift, ctrl, alt};
}

// A function or edit key: character 0 throughout, one scan code per modifier.
constexpr Keystrokes function_key(Key key, uint8_t normal, uint8_t shift, uint8_t ctrl, uint8_t alt) {
  return {key, code(normal, 0), code(shift, 0), code(ctrl, 0), code(alt, 0)};
}

// A keypad key that is a cursor function or a digit by Num Lock; Alt+digit is typed by number.
constexpr Keystrokes keypad(Key key, char digit, uint8_t ctrl) {
  const uint8_t scan = key.make;
  return {key, code(scan, 0), code(scan, static_cast<uint8_t>(digit)), code(ctrl, 0), 0, Lock::num};
}

constexpr Keystrokes table[] = {
    plain(keys::escape, 0x011B, 0x011B, 0x011B, 0x0100),  // Escape
    plain(keys::digit_1, 0x0231, 0x0221, 0, 0x7800),       // 1 !
    plain(keys::digit_2, 0x0332, 0x0340, 0x0300, 0x7900),  // 2 @ (Ctrl: NUL)
    plain(keys::digit_3, 0x0433, 0x0423, 0, 0x7A00),       // 3 #
    plain(keys::digit_4, 0x0534, 0x0524, 0, 0x7B00),       // 4 $
    plain(keys::digit_5, 0x0635, 0x0625, 0, 0x7C00),       // 5 %
    plain(keys::digit_6, 0x0736, 0x075E, 0x071E, 0x7D00),  // 6 ^ (Ctrl: RS)
    plain(keys::digit_7, 0x0837, 0x0826, 0, 0x7E00),       // 7 &
    plain(keys::digit_8, 0x0938, 0x092A, 0, 0x7F00),       // 8 *
    plain(keys::digit_9, 0x0A39, 0x0A28, 0, 0x8000),       // 9 (
    plain(keys::digit_0, 0x0B30, 0x0B29, 0, 0x8100),       // 0 )
    plain(keys::minus, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200),  // - _
    plain(keys::equals, 0x0D3D, 0x0D2B, 0, 0x8300),       // = +
    plain(keys::backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00),  // Backspace
    plain(keys::tab, 0x0F09, 0x0F00, 0x9400, 0xA500),  // Tab
    letter(keys::q, 'q'), letter(keys::w, 'w'), letter(keys::e, 'e'), letter(keys::r, 'r'), letter(keys::t, 't'),
    letter(keys::y, 'y'), letter(keys::u, 'u'), letter(keys::i, 'i'), letter(keys::o, 'o'), letter(keys::p, 'p'),
    plain(keys::left_bracket, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00),  // [ {
    plain(keys::right_bracket, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00),  // ] }
    plain(keys::enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00),  // Enter
    letter(keys::a, 'a'), letter(keys::s, 's'), letter(keys::d, 'd'), letter(keys::f, 'f'), letter(keys::g, 'g'),
    letter(keys::h, 'h'), letter(keys::j, 'j'), letter(keys::k, 'k'), letter(keys::l, 'l'),
    plain(keys::semicolon, 0x273B, 0x273A, 0, 0x2700),       // ; :
    plain(keys::quote, 0x2827, 0x2822, 0, 0x2800),       // ' "
    plain(keys::backquote, 0x2960, 0x297E, 0, 0x2900),       // ` ~
    plain(keys::backslash, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00),  // \ | (Ctrl: FS)
    letter(keys::z, 'z'), letter(keys::x, 'x'), letter(keys::c, 'c'), letter(keys::v, 'v'), letter(keys::b, 'b'),
    letter(keys::n, 'n'), letter(keys::m, 'm'),
    plain(keys::comma, 0x332C, 0x333C, 0, 0x3300),       // , <
    plain(keys::period, 0x342E, 0x343E, 0, 0x3400),       // . >
    plain(keys::slash, 0x352F, 0x353F, 0, 0x3500),       // / ?
    plain(keys::kp_star, 0x372A, 0x372A, 0x9600, 0x3700),  // keypad *
    plain(keys::space, 0x3920, 0x3920, 0x3920, 0x3920),  // Space

    function_key(keys::f1, 0x3B, 0x54, 0x5E, 0x68),  // F1
    function_key(keys::f2, 0x3C, 0x55, 0x5F, 0x69),
    function_key(keys::f3, 0x3D, 0x56, 0x60, 0x6A),
    function_key(keys::f4, 0x3E, 0x57, 0x61, 0x6B),
    function_key(keys::f5, 0x3F, 0x58, 0x62, 0x6C),
    function_key(keys::f6, 0x40, 0x59, 0x63, 0x6D),
    function_key(keys::f7, 0x41, 0x5A, 0x64, 0x6E),
    function_key(keys::f8, 0x42, 0x5B, 0x65, 0x6F),
    function_key(keys::f9, 0x43, 0x5C, 0x66, 0x70),
    function_key(keys::f10, 0x44, 0x5D, 0x67, 0x71),  // F10
    function_key(keys::f11, 0x85, 0x87, 0x89, 0x8B),  // F11
    function_key(keys::f12, 0x86, 0x88, 0x8A, 0x8C),  // F12

    keypad(keys::kp7, '7', 0x77),  // Home
    keypad(keys::kp8, '8', 0x8D),  // Up
    keypad(keys::kp9, '9', 0x84),  // PgUp
    keypad(keys::kp4, '4', 0x73),  // Left
    keypad(keys::kp5, '5', 0x8F),
    keypad(keys::kp6, '6', 0x74),  // Right
    keypad(keys::kp1, '1', 0x75),  // End
    keypad(keys::kp2, '2', 0x91),  // Down
    keypad(keys::kp3, '3', 0x76),  // PgDn
    keypad(keys::kp0, '0', 0x92),  // Ins
    keypad(keys::kp_period, '.', 0x93),  // Del
    plain(keys::kp_minus, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00),  // keypad -
    plain(keys::kp_plus, 0x4E2B, 0x4E2B, 0x9000, 0x4E00),  // keypad +

    // The grey keys: the same cursor functions, never digits; Alt gives codes of their own.
    function_key(keys::home, 0x47, 0x47, 0x77, 0x97),  // Home
    function_key(keys::up, 0x48, 0x48, 0x8D, 0x98),  // Up
    function_key(keys::page_up, 0x49, 0x49, 0x84, 0x99),  // PgUp
    function_key(keys::left, 0x4B, 0x4B, 0x73, 0x9B),  // Left
    function_key(keys::right, 0x4D, 0x4D, 0x74, 0x9D),  // Right
    function_key(keys::end, 0x4F, 0x4F, 0x75, 0x9F),  // End
    function_key(keys::down, 0x50, 0x50, 0x91, 0xA0),  // Down
    function_key(keys::page_down, 0x51, 0x51, 0x76, 0xA1),  // PgDn
    function_key(keys::insert, 0x52, 0x52, 0x92, 0xA2),  // Insert
    function_key(keys::del, 0x53, 0x53, 0x93, 0xA3),  // Delete
    {keys::kp_slash, 0x352F, 0x352F, 0x9500, 0xA400},      // keypad /
    {keys::kp_enter, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},      // keypad Enter
};

}  // namespace

std::optional<uint16_t> bios_keystroke(Key key, Modifiers m) {
  for (const Keystrokes& entry : table) {
    if (!(entry.key == key)) continue;
    // The handler looks at Alt first, then Ctrl, then Shift and the locks.
    uint16_t stored = 0;
    if (m.alt) {
      stored = entry.alt;
    } else if (m.ctrl) {
      stored = entry.ctrl;
    } else {
      bool shifted = m.shift;
      if (entry.lock == Lock::caps && m.caps_lock) shifted = !shifted;
      if (entry.lock == Lock::num && m.num_lock) shifted = !shifted;
      stored = shifted ? entry.shift : entry.normal;
    }
    if (stored == 0) return std::nullopt;
    return stored;
  }
  return std::nullopt;
}

}  // namespace host
