/*
 * Turns an SDL key position into the key a PC keyboard has there, by searching a fixed table.
 * pc_key() walks the table from the top and copies out the matching row's key; a position without
 * a row is reported as having no PC key. KeyRouter::route() calls it for events it has not taken
 * for itself, and drops those it refuses. The table is constant, so calls do not depend on each
 * other or on their order.
 */
#include "host/window/scancode_keys.hpp"

#include <stdint.h>

#include "host/pc/keys.hpp"

namespace host::window {

namespace {

// One row pairs one SDL position with one PC key; a key reachable from two positions simply has
// two rows.
struct Entry {
  SDL_Scancode scancode;
  Key key;
};

// Each scancode has one row, so the order of rows does not affect the result. Keys may repeat:
// BACKSLASH and NONUSHASH both give keys::backslash, PAUSE and CANCEL both give keys::pause, so
// the table cannot be turned round to find one scancode for a key. Keypad keys have rows of their
// own: RETURN gives keys::enter, KP_ENTER gives keys::kp_enter. Through KeyRouter::route() a fresh
// F11 press never gets this far, since it toggles fullscreen first.
constexpr Entry table[] = {
    {SDL_SCANCODE_ESCAPE, keys::escape},
    {SDL_SCANCODE_1, keys::digit_1},
    {SDL_SCANCODE_2, keys::digit_2},
    {SDL_SCANCODE_3, keys::digit_3},
    {SDL_SCANCODE_4, keys::digit_4},
    {SDL_SCANCODE_5, keys::digit_5},
    {SDL_SCANCODE_6, keys::digit_6},
    {SDL_SCANCODE_7, keys::digit_7},
    {SDL_SCANCODE_8, keys::digit_8},
    {SDL_SCANCODE_9, keys::digit_9},
    {SDL_SCANCODE_0, keys::digit_0},
    {SDL_SCANCODE_MINUS, keys::minus},
    {SDL_SCANCODE_EQUALS, keys::equals},
    {SDL_SCANCODE_BACKSPACE, keys::backspace},
    {SDL_SCANCODE_TAB, keys::tab},
    {SDL_SCANCODE_Q, keys::q},
    {SDL_SCANCODE_W, keys::w},
    {SDL_SCANCODE_E, keys::e},
    {SDL_SCANCODE_R, keys::r},
    {SDL_SCANCODE_T, keys::t},
    {SDL_SCANCODE_Y, keys::y},
    {SDL_SCANCODE_U, keys::u},
    {SDL_SCANCODE_I, keys::i},
    {SDL_SCANCODE_O, keys::o},
    {SDL_SCANCODE_P, keys::p},
    {SDL_SCANCODE_LEFTBRACKET, keys::left_bracket},
    {SDL_SCANCODE_RIGHTBRACKET, keys::right_bracket},
    {SDL_SCANCODE_RETURN, keys::enter},
    {SDL_SCANCODE_LCTRL, keys::left_ctrl},
    {SDL_SCANCODE_A, keys::a},
    {SDL_SCANCODE_S, keys::s},
    {SDL_SCANCODE_D, keys::d},
    {SDL_SCANCODE_F, keys::f},
    {SDL_SCANCODE_G, keys::g},
    {SDL_SCANCODE_H, keys::h},
    {SDL_SCANCODE_J, keys::j},
    {SDL_SCANCODE_K, keys::k},
    {SDL_SCANCODE_L, keys::l},
    {SDL_SCANCODE_SEMICOLON, keys::semicolon},
    {SDL_SCANCODE_APOSTROPHE, keys::quote},
    {SDL_SCANCODE_GRAVE, keys::backquote},
    {SDL_SCANCODE_LSHIFT, keys::left_shift},
    {SDL_SCANCODE_BACKSLASH, keys::backslash},
    // The ISO key left of Enter sits where the US keyboard has its backslash key.
    {SDL_SCANCODE_NONUSHASH, keys::backslash},
    {SDL_SCANCODE_Z, keys::z},
    {SDL_SCANCODE_X, keys::x},
    {SDL_SCANCODE_C, keys::c},
    {SDL_SCANCODE_V, keys::v},
    {SDL_SCANCODE_B, keys::b},
    {SDL_SCANCODE_N, keys::n},
    {SDL_SCANCODE_M, keys::m},
    {SDL_SCANCODE_COMMA, keys::comma},
    {SDL_SCANCODE_PERIOD, keys::period},
    {SDL_SCANCODE_SLASH, keys::slash},
    {SDL_SCANCODE_RSHIFT, keys::right_shift},
    {SDL_SCANCODE_KP_MULTIPLY, keys::kp_star},
    {SDL_SCANCODE_LALT, keys::left_alt},
    {SDL_SCANCODE_SPACE, keys::space},
    {SDL_SCANCODE_CAPSLOCK, keys::caps_lock},
    {SDL_SCANCODE_F1, keys::f1},
    {SDL_SCANCODE_F2, keys::f2},
    {SDL_SCANCODE_F3, keys::f3},
    {SDL_SCANCODE_F4, keys::f4},
    {SDL_SCANCODE_F5, keys::f5},
    {SDL_SCANCODE_F6, keys::f6},
    {SDL_SCANCODE_F7, keys::f7},
    {SDL_SCANCODE_F8, keys::f8},
    {SDL_SCANCODE_F9, keys::f9},
    {SDL_SCANCODE_F10, keys::f10},
    {SDL_SCANCODE_NUMLOCKCLEAR, keys::num_lock},
    {SDL_SCANCODE_SCROLLLOCK, keys::scroll_lock},
    {SDL_SCANCODE_KP_7, keys::kp7},
    {SDL_SCANCODE_KP_8, keys::kp8},
    {SDL_SCANCODE_KP_9, keys::kp9},
    {SDL_SCANCODE_KP_MINUS, keys::kp_minus},
    {SDL_SCANCODE_KP_4, keys::kp4},
    {SDL_SCANCODE_KP_5, keys::kp5},
    {SDL_SCANCODE_KP_6, keys::kp6},
    {SDL_SCANCODE_KP_PLUS, keys::kp_plus},
    {SDL_SCANCODE_KP_1, keys::kp1},
    {SDL_SCANCODE_KP_2, keys::kp2},
    {SDL_SCANCODE_KP_3, keys::kp3},
    {SDL_SCANCODE_KP_0, keys::kp0},
    {SDL_SCANCODE_KP_PERIOD, keys::kp_period},
    // Alt + Print Screen: the keyboard sends the SysRq code of the old 84-key board.
    {SDL_SCANCODE_SYSREQ, keys::sys_req},
    {SDL_SCANCODE_NONUSBACKSLASH, keys::iso_backslash},
    {SDL_SCANCODE_F11, keys::f11},
    {SDL_SCANCODE_F12, keys::f12},
    {SDL_SCANCODE_INTERNATIONAL2, keys::katakana},  // Katakana/Hiragana
    {SDL_SCANCODE_INTERNATIONAL1, keys::ro},  // Ro
    {SDL_SCANCODE_INTERNATIONAL4, keys::henkan},  // Henkan
    {SDL_SCANCODE_INTERNATIONAL5, keys::muhenkan},  // Muhenkan
    {SDL_SCANCODE_INTERNATIONAL3, keys::yen},  // Yen

    {SDL_SCANCODE_KP_ENTER, keys::kp_enter},
    {SDL_SCANCODE_RCTRL, keys::right_ctrl},
    {SDL_SCANCODE_KP_DIVIDE, keys::kp_slash},
    {SDL_SCANCODE_PRINTSCREEN, keys::print_screen},
    {SDL_SCANCODE_RALT, keys::right_alt},
    {SDL_SCANCODE_HOME, keys::home},
    {SDL_SCANCODE_UP, keys::up},
    {SDL_SCANCODE_PAGEUP, keys::page_up},
    {SDL_SCANCODE_LEFT, keys::left},
    {SDL_SCANCODE_RIGHT, keys::right},
    {SDL_SCANCODE_END, keys::end},
    {SDL_SCANCODE_DOWN, keys::down},
    {SDL_SCANCODE_PAGEDOWN, keys::page_down},
    {SDL_SCANCODE_INSERT, keys::insert},
    {SDL_SCANCODE_DELETE, keys::del},
    {SDL_SCANCODE_LGUI, keys::left_gui},
    {SDL_SCANCODE_RGUI, keys::right_gui},
    {SDL_SCANCODE_APPLICATION, keys::menu},

    {SDL_SCANCODE_PAUSE, keys::pause},
    {SDL_SCANCODE_CANCEL, keys::pause},
};

}  // namespace

// A plain linear search that writes key only on a match. On false the caller's key keeps its old
// value, so the result must be tested before key is used, as KeyRouter::route() does.
bool pc_key(SDL_Scancode scancode, Key& key) {
  for (const Entry& entry : table) {
    if (entry.scancode == scancode) {
      key = entry.key;
      return true;
    }
  }
  // No row matched, as for SDL_SCANCODE_F13; KeyRouter::route() then answers with an empty
  // KeyAction, whose kind is nothing.
  return false;
}

}  // namespace host::window
