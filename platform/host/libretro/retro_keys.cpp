/*
 * Translates the frontend's key codes into PC keys with one constant table that is searched from
 * the top on each call. The table stays private to this file, and pc_key() is the one way in.
 * Nothing is kept between calls, so the same code gives the same answer each time. A new key needs
 * a new row and no other change.
 */
#include "host/libretro/retro_keys.hpp"

#include <libretro.h>

#include "host/pc/keys.hpp"

namespace host::libretro {

namespace {

// One row of the translation: a frontend code and the PC key it stands for.
struct Entry {
  // A RETROK_* value, compared for equality and never used as an index, so gaps between the codes
  // cost nothing.
  unsigned retro_key;
  // May appear in more than one row: RETROK_LSUPER and RETROK_LMETA both give left_gui.
  Key key;
};

// The search stops at the first match, so a code listed twice would use its upper row. Otherwise
// the order of the rows has no effect on the result. Built at compile time, so it is ready before
// any key arrives.
constexpr Entry table[] = {
    {RETROK_ESCAPE, keys::escape},
    {RETROK_1, keys::digit_1},
    {RETROK_2, keys::digit_2},
    {RETROK_3, keys::digit_3},
    {RETROK_4, keys::digit_4},
    {RETROK_5, keys::digit_5},
    {RETROK_6, keys::digit_6},
    {RETROK_7, keys::digit_7},
    {RETROK_8, keys::digit_8},
    {RETROK_9, keys::digit_9},
    {RETROK_0, keys::digit_0},
    {RETROK_MINUS, keys::minus},
    {RETROK_EQUALS, keys::equals},
    {RETROK_BACKSPACE, keys::backspace},
    {RETROK_TAB, keys::tab},
    {RETROK_q, keys::q},
    {RETROK_w, keys::w},
    {RETROK_e, keys::e},
    {RETROK_r, keys::r},
    {RETROK_t, keys::t},
    {RETROK_y, keys::y},
    {RETROK_u, keys::u},
    {RETROK_i, keys::i},
    {RETROK_o, keys::o},
    {RETROK_p, keys::p},
    {RETROK_LEFTBRACKET, keys::left_bracket},
    {RETROK_RIGHTBRACKET, keys::right_bracket},
    {RETROK_RETURN, keys::enter},
    {RETROK_LCTRL, keys::left_ctrl},
    {RETROK_a, keys::a},
    {RETROK_s, keys::s},
    {RETROK_d, keys::d},
    {RETROK_f, keys::f},
    {RETROK_g, keys::g},
    {RETROK_h, keys::h},
    {RETROK_j, keys::j},
    {RETROK_k, keys::k},
    {RETROK_l, keys::l},
    {RETROK_SEMICOLON, keys::semicolon},
    {RETROK_QUOTE, keys::quote},
    {RETROK_BACKQUOTE, keys::backquote},
    {RETROK_LSHIFT, keys::left_shift},
    {RETROK_BACKSLASH, keys::backslash},
    {RETROK_z, keys::z},
    {RETROK_x, keys::x},
    {RETROK_c, keys::c},
    {RETROK_v, keys::v},
    {RETROK_b, keys::b},
    {RETROK_n, keys::n},
    {RETROK_m, keys::m},
    {RETROK_COMMA, keys::comma},
    {RETROK_PERIOD, keys::period},
    {RETROK_SLASH, keys::slash},
    {RETROK_RSHIFT, keys::right_shift},
    {RETROK_KP_MULTIPLY, keys::kp_star},
    {RETROK_LALT, keys::left_alt},
    {RETROK_SPACE, keys::space},
    {RETROK_CAPSLOCK, keys::caps_lock},
    {RETROK_F1, keys::f1},
    {RETROK_F2, keys::f2},
    {RETROK_F3, keys::f3},
    {RETROK_F4, keys::f4},
    {RETROK_F5, keys::f5},
    {RETROK_F6, keys::f6},
    {RETROK_F7, keys::f7},
    {RETROK_F8, keys::f8},
    {RETROK_F9, keys::f9},
    {RETROK_F10, keys::f10},
    {RETROK_F11, keys::f11},
    {RETROK_F12, keys::f12},
    {RETROK_NUMLOCK, keys::num_lock},
    {RETROK_SCROLLOCK, keys::scroll_lock},
    {RETROK_KP7, keys::kp7},
    {RETROK_KP8, keys::kp8},
    {RETROK_KP9, keys::kp9},
    {RETROK_KP_MINUS, keys::kp_minus},
    {RETROK_KP4, keys::kp4},
    {RETROK_KP5, keys::kp5},
    {RETROK_KP6, keys::kp6},
    {RETROK_KP_PLUS, keys::kp_plus},
    {RETROK_KP1, keys::kp1},
    {RETROK_KP2, keys::kp2},
    {RETROK_KP3, keys::kp3},
    {RETROK_KP0, keys::kp0},
    {RETROK_KP_PERIOD, keys::kp_period},
    {RETROK_KP_ENTER, keys::kp_enter},
    {RETROK_KP_DIVIDE, keys::kp_slash},
    {RETROK_SYSREQ, keys::sys_req},
    // The 102nd key, left of Z on ISO keyboards.
    {RETROK_OEM_102, keys::iso_backslash},
    {RETROK_RCTRL, keys::right_ctrl},
    {RETROK_PRINT, keys::print_screen},
    {RETROK_RALT, keys::right_alt},
    {RETROK_HOME, keys::home},
    {RETROK_UP, keys::up},
    {RETROK_PAGEUP, keys::page_up},
    {RETROK_LEFT, keys::left},
    {RETROK_RIGHT, keys::right},
    {RETROK_END, keys::end},
    {RETROK_DOWN, keys::down},
    {RETROK_PAGEDOWN, keys::page_down},
    {RETROK_INSERT, keys::insert},
    {RETROK_DELETE, keys::del},
    {RETROK_LSUPER, keys::left_gui},
    {RETROK_RSUPER, keys::right_gui},
    {RETROK_LMETA, keys::left_gui},
    {RETROK_RMETA, keys::right_gui},
    {RETROK_MENU, keys::menu},
    {RETROK_PAUSE, keys::pause},
    {RETROK_BREAK, keys::pause},
};

}  // namespace

// Writes `key` only when it returns true. On false the caller's variable keeps its old value, so
// the result must be checked before the key is used.
bool pc_key(unsigned retro_key, Key& key) {
  // A linear search is enough here: the table has about a hundred rows and is read once per key
  // looked up.
  for (const Entry& entry : table) {
    if (entry.retro_key == retro_key) {
      // RETROK_BREAK, for example, matches the last row and gives keys::pause.
      key = entry.key;
      return true;
    }
  }
  // No row matched, as for RETROK_F13: the caller has no key to pass on.
  return false;
}

}  // namespace host::libretro
