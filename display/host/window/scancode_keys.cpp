/*
 * Translates SDL scancodes into PC keys by searching a constant table. Both sides name physical
 * keys rather than characters, so the user's keyboard layout plays no part: the key right of Tab
 * is 0x10 whatever letter is printed on it. Each entry pairs a scancode with a set-1 make code and
 * a flag for the extended keys, and pc_key returns the matching pair. Nothing here changes at run
 * time, so lookups need no setup and may come in any order.
 */
#include "host/window/scancode_keys.hpp"

#include <stdint.h>

namespace host::window {

namespace {

// One translation. Several scancodes may lead to the same key, so the table can't be read
// backwards to a single scancode: 0x2B belongs to both the backslash key and its ISO counterpart.
struct Entry {
  SDL_Scancode scancode;
  Key key;
};

// A key whose make code stands alone, without the E0 prefix.
constexpr Key plain(uint8_t make) { return {make, false}; }
// A key whose make code follows an E0 prefix in set 1. The flag keeps apart keys that share a
// code: 0x1C is the main Enter when plain and the keypad's when extended, and 0x48 is keypad 8 or
// the Up arrow.
constexpr Key extended(uint8_t make) { return {make, true}; }

// Plain keys come first in rising make code, then extended ones, then the two scancodes that share
// pause_key. The order is for the reader only, since each scancode appears once and the search
// compares them all alike. A new key needs just one more line here, with the right choice of plain
// or extended.
constexpr Entry table[] = {
    {SDL_SCANCODE_ESCAPE, plain(0x01)},
    {SDL_SCANCODE_1, plain(0x02)},
    {SDL_SCANCODE_2, plain(0x03)},
    {SDL_SCANCODE_3, plain(0x04)},
    {SDL_SCANCODE_4, plain(0x05)},
    {SDL_SCANCODE_5, plain(0x06)},
    {SDL_SCANCODE_6, plain(0x07)},
    {SDL_SCANCODE_7, plain(0x08)},
    {SDL_SCANCODE_8, plain(0x09)},
    {SDL_SCANCODE_9, plain(0x0A)},
    {SDL_SCANCODE_0, plain(0x0B)},
    {SDL_SCANCODE_MINUS, plain(0x0C)},
    {SDL_SCANCODE_EQUALS, plain(0x0D)},
    {SDL_SCANCODE_BACKSPACE, plain(0x0E)},
    {SDL_SCANCODE_TAB, plain(0x0F)},
    {SDL_SCANCODE_Q, plain(0x10)},
    {SDL_SCANCODE_W, plain(0x11)},
    {SDL_SCANCODE_E, plain(0x12)},
    {SDL_SCANCODE_R, plain(0x13)},
    {SDL_SCANCODE_T, plain(0x14)},
    {SDL_SCANCODE_Y, plain(0x15)},
    {SDL_SCANCODE_U, plain(0x16)},
    {SDL_SCANCODE_I, plain(0x17)},
    {SDL_SCANCODE_O, plain(0x18)},
    {SDL_SCANCODE_P, plain(0x19)},
    {SDL_SCANCODE_LEFTBRACKET, plain(0x1A)},
    {SDL_SCANCODE_RIGHTBRACKET, plain(0x1B)},
    {SDL_SCANCODE_RETURN, plain(0x1C)},
    {SDL_SCANCODE_LCTRL, plain(0x1D)},
    {SDL_SCANCODE_A, plain(0x1E)},
    {SDL_SCANCODE_S, plain(0x1F)},
    {SDL_SCANCODE_D, plain(0x20)},
    {SDL_SCANCODE_F, plain(0x21)},
    {SDL_SCANCODE_G, plain(0x22)},
    {SDL_SCANCODE_H, plain(0x23)},
    {SDL_SCANCODE_J, plain(0x24)},
    {SDL_SCANCODE_K, plain(0x25)},
    {SDL_SCANCODE_L, plain(0x26)},
    {SDL_SCANCODE_SEMICOLON, plain(0x27)},
    {SDL_SCANCODE_APOSTROPHE, plain(0x28)},
    {SDL_SCANCODE_GRAVE, plain(0x29)},
    {SDL_SCANCODE_LSHIFT, plain(0x2A)},
    {SDL_SCANCODE_BACKSLASH, plain(0x2B)},
    // The ISO key left of Enter sits where the US keyboard has its backslash key.
    {SDL_SCANCODE_NONUSHASH, plain(0x2B)},
    {SDL_SCANCODE_Z, plain(0x2C)},
    {SDL_SCANCODE_X, plain(0x2D)},
    {SDL_SCANCODE_C, plain(0x2E)},
    {SDL_SCANCODE_V, plain(0x2F)},
    {SDL_SCANCODE_B, plain(0x30)},
    {SDL_SCANCODE_N, plain(0x31)},
    {SDL_SCANCODE_M, plain(0x32)},
    {SDL_SCANCODE_COMMA, plain(0x33)},
    {SDL_SCANCODE_PERIOD, plain(0x34)},
    {SDL_SCANCODE_SLASH, plain(0x35)},
    {SDL_SCANCODE_RSHIFT, plain(0x36)},
    {SDL_SCANCODE_KP_MULTIPLY, plain(0x37)},
    {SDL_SCANCODE_LALT, plain(0x38)},
    {SDL_SCANCODE_SPACE, plain(0x39)},
    {SDL_SCANCODE_CAPSLOCK, plain(0x3A)},
    {SDL_SCANCODE_F1, plain(0x3B)},
    {SDL_SCANCODE_F2, plain(0x3C)},
    {SDL_SCANCODE_F3, plain(0x3D)},
    {SDL_SCANCODE_F4, plain(0x3E)},
    {SDL_SCANCODE_F5, plain(0x3F)},
    {SDL_SCANCODE_F6, plain(0x40)},
    {SDL_SCANCODE_F7, plain(0x41)},
    {SDL_SCANCODE_F8, plain(0x42)},
    {SDL_SCANCODE_F9, plain(0x43)},
    {SDL_SCANCODE_F10, plain(0x44)},
    {SDL_SCANCODE_NUMLOCKCLEAR, plain(0x45)},
    {SDL_SCANCODE_SCROLLLOCK, plain(0x46)},
    {SDL_SCANCODE_KP_7, plain(0x47)},
    {SDL_SCANCODE_KP_8, plain(0x48)},
    {SDL_SCANCODE_KP_9, plain(0x49)},
    {SDL_SCANCODE_KP_MINUS, plain(0x4A)},
    {SDL_SCANCODE_KP_4, plain(0x4B)},
    {SDL_SCANCODE_KP_5, plain(0x4C)},
    {SDL_SCANCODE_KP_6, plain(0x4D)},
    {SDL_SCANCODE_KP_PLUS, plain(0x4E)},
    {SDL_SCANCODE_KP_1, plain(0x4F)},
    {SDL_SCANCODE_KP_2, plain(0x50)},
    {SDL_SCANCODE_KP_3, plain(0x51)},
    {SDL_SCANCODE_KP_0, plain(0x52)},
    {SDL_SCANCODE_KP_PERIOD, plain(0x53)},
    // Alt + Print Screen: the keyboard sends the SysRq code of the old 84-key board.
    {SDL_SCANCODE_SYSREQ, plain(0x54)},
    {SDL_SCANCODE_NONUSBACKSLASH, plain(0x56)},
    {SDL_SCANCODE_F11, plain(0x57)},
    {SDL_SCANCODE_F12, plain(0x58)},
    {SDL_SCANCODE_INTERNATIONAL2, plain(0x70)},  // Katakana/Hiragana
    {SDL_SCANCODE_INTERNATIONAL1, plain(0x73)},  // Ro
    {SDL_SCANCODE_INTERNATIONAL4, plain(0x79)},  // Henkan
    {SDL_SCANCODE_INTERNATIONAL5, plain(0x7B)},  // Muhenkan
    {SDL_SCANCODE_INTERNATIONAL3, plain(0x7D)},  // Yen

    {SDL_SCANCODE_KP_ENTER, extended(0x1C)},
    {SDL_SCANCODE_RCTRL, extended(0x1D)},
    {SDL_SCANCODE_KP_DIVIDE, extended(0x35)},
    {SDL_SCANCODE_PRINTSCREEN, extended(0x37)},
    {SDL_SCANCODE_RALT, extended(0x38)},
    {SDL_SCANCODE_HOME, extended(0x47)},
    {SDL_SCANCODE_UP, extended(0x48)},
    {SDL_SCANCODE_PAGEUP, extended(0x49)},
    {SDL_SCANCODE_LEFT, extended(0x4B)},
    {SDL_SCANCODE_RIGHT, extended(0x4D)},
    {SDL_SCANCODE_END, extended(0x4F)},
    {SDL_SCANCODE_DOWN, extended(0x50)},
    {SDL_SCANCODE_PAGEDOWN, extended(0x51)},
    {SDL_SCANCODE_INSERT, extended(0x52)},
    {SDL_SCANCODE_DELETE, extended(0x53)},
    {SDL_SCANCODE_LGUI, extended(0x5B)},
    {SDL_SCANCODE_RGUI, extended(0x5C)},
    {SDL_SCANCODE_APPLICATION, extended(0x5D)},

    {SDL_SCANCODE_PAUSE, pause_key},
    {SDL_SCANCODE_CANCEL, pause_key},
};

}  // namespace

// Returns true and fills in the key when the scancode is in the table. Callers must check the
// result before using the key, because a miss leaves it as it was.
bool pc_key(SDL_Scancode scancode, Key& key) {
  for (const Entry& entry : table) {
    // A linear search is enough for a table this small. SDL_SCANCODE_UP, for example, passes over
    // keypad 8 and stops at its own entry, giving 0x48 with the extended flag set.
    if (entry.scancode == scancode) {
      key = entry.key;
      return true;
    }
  }
  // Scancodes with no entry, such as media keys, end here and yield no key.
  return false;
}

}  // namespace host::window
