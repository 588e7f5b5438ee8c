/*
 * Pairs the browser's position codes with PC keys in one constant table and gives it out in two
 * ways: whole, as a span, or one entry at a time by code. At start-up main() walks the span and
 * announces each entry to the worker, with the extended flag added to the make code where the key
 * needs it. Nothing here changes at run time, so both functions can be called at any time and in
 * any order.
 */
#include "host/browser/code_keys.hpp"

#include "host/pc/keys.hpp"

namespace host::browser {

namespace {

// Codes are compared exactly, case included, so each must be spelled as the browser reports it.
// The page learns its keys from these rows alone, through main(). A code entered twice would be
// announced twice, while pc_key() would find only its first row.
constexpr CodeKey table[] = {
    {"Escape", keys::escape},
    {"Digit1", keys::digit_1},
    {"Digit2", keys::digit_2},
    {"Digit3", keys::digit_3},
    {"Digit4", keys::digit_4},
    {"Digit5", keys::digit_5},
    {"Digit6", keys::digit_6},
    {"Digit7", keys::digit_7},
    {"Digit8", keys::digit_8},
    {"Digit9", keys::digit_9},
    {"Digit0", keys::digit_0},
    {"Minus", keys::minus},
    {"Equal", keys::equals},
    {"Backspace", keys::backspace},
    {"Tab", keys::tab},
    {"KeyQ", keys::q},
    {"KeyW", keys::w},
    {"KeyE", keys::e},
    {"KeyR", keys::r},
    {"KeyT", keys::t},
    {"KeyY", keys::y},
    {"KeyU", keys::u},
    {"KeyI", keys::i},
    {"KeyO", keys::o},
    {"KeyP", keys::p},
    {"BracketLeft", keys::left_bracket},
    {"BracketRight", keys::right_bracket},
    {"Enter", keys::enter},
    {"ControlLeft", keys::left_ctrl},
    {"KeyA", keys::a},
    {"KeyS", keys::s},
    {"KeyD", keys::d},
    {"KeyF", keys::f},
    {"KeyG", keys::g},
    {"KeyH", keys::h},
    {"KeyJ", keys::j},
    {"KeyK", keys::k},
    {"KeyL", keys::l},
    {"Semicolon", keys::semicolon},
    {"Quote", keys::quote},
    {"Backquote", keys::backquote},
    {"ShiftLeft", keys::left_shift},
    // Also the ISO key left of Enter, which sits where the US keyboard has its backslash.
    {"Backslash", keys::backslash},
    {"KeyZ", keys::z},
    {"KeyX", keys::x},
    {"KeyC", keys::c},
    {"KeyV", keys::v},
    {"KeyB", keys::b},
    {"KeyN", keys::n},
    {"KeyM", keys::m},
    {"Comma", keys::comma},
    {"Period", keys::period},
    {"Slash", keys::slash},
    {"ShiftRight", keys::right_shift},
    {"NumpadMultiply", keys::kp_star},
    {"AltLeft", keys::left_alt},
    {"Space", keys::space},
    {"CapsLock", keys::caps_lock},
    {"F1", keys::f1},
    {"F2", keys::f2},
    {"F3", keys::f3},
    {"F4", keys::f4},
    {"F5", keys::f5},
    {"F6", keys::f6},
    {"F7", keys::f7},
    {"F8", keys::f8},
    {"F9", keys::f9},
    {"F10", keys::f10},
    {"NumLock", keys::num_lock},
    {"ScrollLock", keys::scroll_lock},
    {"Numpad7", keys::kp7},
    {"Numpad8", keys::kp8},
    {"Numpad9", keys::kp9},
    {"NumpadSubtract", keys::kp_minus},
    {"Numpad4", keys::kp4},
    {"Numpad5", keys::kp5},
    {"Numpad6", keys::kp6},
    {"NumpadAdd", keys::kp_plus},
    {"Numpad1", keys::kp1},
    {"Numpad2", keys::kp2},
    {"Numpad3", keys::kp3},
    {"Numpad0", keys::kp0},
    {"NumpadDecimal", keys::kp_period},
    {"IntlBackslash", keys::iso_backslash},
    {"F11", keys::f11},
    {"F12", keys::f12},
    {"KanaMode", keys::katakana},
    {"IntlRo", keys::ro},
    {"Convert", keys::henkan},
    {"NonConvert", keys::muhenkan},
    {"IntlYen", keys::yen},

    {"NumpadEnter", keys::kp_enter},
    {"ControlRight", keys::right_ctrl},
    {"NumpadDivide", keys::kp_slash},
    {"PrintScreen", keys::print_screen},
    {"AltRight", keys::right_alt},
    {"Home", keys::home},
    {"ArrowUp", keys::up},
    {"PageUp", keys::page_up},
    {"ArrowLeft", keys::left},
    {"ArrowRight", keys::right},
    {"End", keys::end},
    {"ArrowDown", keys::down},
    {"PageDown", keys::page_down},
    {"Insert", keys::insert},
    {"Delete", keys::del},
    {"MetaLeft", keys::left_gui},
    {"MetaRight", keys::right_gui},
    {"ContextMenu", keys::menu},

    // With Ctrl held the keyboard model makes Ctrl-Break of it.
    {"Pause", keys::pause},
};

}  // namespace

// The span views the static table without copying it and stays valid for the whole run; its length
// comes from the array, so a new row needs no count changed.
std::span<const CodeKey> code_keys() { return table; }

// Scans from the top and returns a copy of the first match's key: "KeyA" gives keys::a, while
// "keya" or an empty code gives nullopt.
std::optional<Key> pc_key(std::string_view code) {
  for (const CodeKey& entry : table) {
    if (entry.code == code) return entry.key;
  }
  return std::nullopt;
}

}  // namespace host::browser
