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

constexpr Keystrokes letter(uint8_t scan, char c) {
  const uint8_t lower = static_cast<uint8_t>(c);
  return {{scan, false}, code(scan, lower), code(scan, lower - 0x20), code(scan, lower & 0x1F), code(scan, 0),
          Lock::caps};
}

constexpr Keystrokes plain(uint8_t scan, uint16_t normal, uint16_t shift, uint16_t ctrl, uint16_t alt) {
  return {{scan, false}, normal, shift, ctrl, alt};
}

// A function or edit key: character 0 throughout, one scan code per modifier.
constexpr Keystrokes function_key(Key key, uint8_t normal, uint8_t shift, uint8_t ctrl, uint8_t alt) {
  return {key, code(normal, 0), code(shift, 0), code(ctrl, 0), code(alt, 0)};
}

// A keypad key that is a cursor function or a digit by Num Lock; Alt+digit is typed by number.
constexpr Keystrokes keypad(uint8_t scan, char digit, uint8_t ctrl) {
  return {{scan, false}, code(scan, 0), code(scan, static_cast<uint8_t>(digit)), code(ctrl, 0), 0, Lock::num};
}

constexpr Key grey(uint8_t scan) { return {scan, true}; }

constexpr Keystrokes table[] = {
    plain(0x01, 0x011B, 0x011B, 0x011B, 0x0100),  // Escape
    plain(0x02, 0x0231, 0x0221, 0, 0x7800),       // 1 !
    plain(0x03, 0x0332, 0x0340, 0x0300, 0x7900),  // 2 @ (Ctrl: NUL)
    plain(0x04, 0x0433, 0x0423, 0, 0x7A00),       // 3 #
    plain(0x05, 0x0534, 0x0524, 0, 0x7B00),       // 4 $
    plain(0x06, 0x0635, 0x0625, 0, 0x7C00),       // 5 %
    plain(0x07, 0x0736, 0x075E, 0x071E, 0x7D00),  // 6 ^ (Ctrl: RS)
    plain(0x08, 0x0837, 0x0826, 0, 0x7E00),       // 7 &
    plain(0x09, 0x0938, 0x092A, 0, 0x7F00),       // 8 *
    plain(0x0A, 0x0A39, 0x0A28, 0, 0x8000),       // 9 (
    plain(0x0B, 0x0B30, 0x0B29, 0, 0x8100),       // 0 )
    plain(0x0C, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200),  // - _
    plain(0x0D, 0x0D3D, 0x0D2B, 0, 0x8300),       // = +
    plain(0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00),  // Backspace
    plain(0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500),  // Tab
    letter(0x10, 'q'), letter(0x11, 'w'), letter(0x12, 'e'), letter(0x13, 'r'), letter(0x14, 't'),
    letter(0x15, 'y'), letter(0x16, 'u'), letter(0x17, 'i'), letter(0x18, 'o'), letter(0x19, 'p'),
    plain(0x1A, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00),  // [ {
    plain(0x1B, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00),  // ] }
    plain(0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00),  // Enter
    letter(0x1E, 'a'), letter(0x1F, 's'), letter(0x20, 'd'), letter(0x21, 'f'), letter(0x22, 'g'),
    letter(0x23, 'h'), letter(0x24, 'j'), letter(0x25, 'k'), letter(0x26, 'l'),
    plain(0x27, 0x273B, 0x273A, 0, 0x2700),       // ; :
    plain(0x28, 0x2827, 0x2822, 0, 0x2800),       // ' "
    plain(0x29, 0x2960, 0x297E, 0, 0x2900),       // ` ~
    plain(0x2B, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00),  // \ | (Ctrl: FS)
    letter(0x2C, 'z'), letter(0x2D, 'x'), letter(0x2E, 'c'), letter(0x2F, 'v'), letter(0x30, 'b'),
    letter(0x31, 'n'), letter(0x32, 'm'),
    plain(0x33, 0x332C, 0x333C, 0, 0x3300),       // , <
    plain(0x34, 0x342E, 0x343E, 0, 0x3400),       // . >
    plain(0x35, 0x352F, 0x353F, 0, 0x3500),       // / ?
    plain(0x37, 0x372A, 0x372A, 0x9600, 0x3700),  // keypad *
    plain(0x39, 0x3920, 0x3920, 0x3920, 0x3920),  // Space

    function_key({0x3B, false}, 0x3B, 0x54, 0x5E, 0x68),  // F1
    function_key({0x3C, false}, 0x3C, 0x55, 0x5F, 0x69),
    function_key({0x3D, false}, 0x3D, 0x56, 0x60, 0x6A),
    function_key({0x3E, false}, 0x3E, 0x57, 0x61, 0x6B),
    function_key({0x3F, false}, 0x3F, 0x58, 0x62, 0x6C),
    function_key({0x40, false}, 0x40, 0x59, 0x63, 0x6D),
    function_key({0x41, false}, 0x41, 0x5A, 0x64, 0x6E),
    function_key({0x42, false}, 0x42, 0x5B, 0x65, 0x6F),
    function_key({0x43, false}, 0x43, 0x5C, 0x66, 0x70),
    function_key({0x44, false}, 0x44, 0x5D, 0x67, 0x71),  // F10
    function_key({0x57, false}, 0x85, 0x87, 0x89, 0x8B),  // F11
    function_key({0x58, false}, 0x86, 0x88, 0x8A, 0x8C),  // F12

    keypad(0x47, '7', 0x77),  // Home
    keypad(0x48, '8', 0x8D),  // Up
    keypad(0x49, '9', 0x84),  // PgUp
    keypad(0x4B, '4', 0x73),  // Left
    keypad(0x4C, '5', 0x8F),
    keypad(0x4D, '6', 0x74),  // Right
    keypad(0x4F, '1', 0x75),  // End
    keypad(0x50, '2', 0x91),  // Down
    keypad(0x51, '3', 0x76),  // PgDn
    keypad(0x52, '0', 0x92),  // Ins
    keypad(0x53, '.', 0x93),  // Del
    plain(0x4A, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00),  // keypad -
    plain(0x4E, 0x4E2B, 0x4E2B, 0x9000, 0x4E00),  // keypad +

    // The grey keys: the same cursor functions, never digits; Alt gives codes of their own.
    function_key(grey(0x47), 0x47, 0x47, 0x77, 0x97),  // Home
    function_key(grey(0x48), 0x48, 0x48, 0x8D, 0x98),  // Up
    function_key(grey(0x49), 0x49, 0x49, 0x84, 0x99),  // PgUp
    function_key(grey(0x4B), 0x4B, 0x4B, 0x73, 0x9B),  // Left
    function_key(grey(0x4D), 0x4D, 0x4D, 0x74, 0x9D),  // Right
    function_key(grey(0x4F), 0x4F, 0x4F, 0x75, 0x9F),  // End
    function_key(grey(0x50), 0x50, 0x50, 0x91, 0xA0),  // Down
    function_key(grey(0x51), 0x51, 0x51, 0x76, 0xA1),  // PgDn
    function_key(grey(0x52), 0x52, 0x52, 0x92, 0xA2),  // Insert
    function_key(grey(0x53), 0x53, 0x53, 0x93, 0xA3),  // Delete
    {grey(0x35), 0x352F, 0x352F, 0x9500, 0xA400},      // keypad /
    {grey(0x1C), 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},      // keypad Enter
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
