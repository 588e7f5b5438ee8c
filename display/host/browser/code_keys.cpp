/*
 * Translates a browser's key codes into PC keys through one fixed table that pairs each code with
 * a key name. The table holds only names: pc_key finds the row for a code and passes its name to
 * find_key, which supplies the Key. code_keys hands out the same rows, so a list made from it
 * covers exactly the codes pc_key accepts. Nothing here changes at run time, so calls may come in
 * any order.
 */
#include "host/browser/code_keys.hpp"

#include "host/settings/key_names.hpp"

namespace host::browser {

namespace {

// Each name has to be one that find_key knows, since pc_key returns whatever find_key answers for
// it. Left and right modifiers, and the keypad and main keys, have separate rows: "Enter" gives
// "enter" but "NumpadEnter" gives "kpenter".
constexpr CodeKey table[] = {
    {"KeyA", "a"}, {"KeyB", "b"}, {"KeyC", "c"}, {"KeyD", "d"}, {"KeyE", "e"}, {"KeyF", "f"},
    {"KeyG", "g"}, {"KeyH", "h"}, {"KeyI", "i"}, {"KeyJ", "j"}, {"KeyK", "k"}, {"KeyL", "l"},
    {"KeyM", "m"}, {"KeyN", "n"}, {"KeyO", "o"}, {"KeyP", "p"}, {"KeyQ", "q"}, {"KeyR", "r"},
    {"KeyS", "s"}, {"KeyT", "t"}, {"KeyU", "u"}, {"KeyV", "v"}, {"KeyW", "w"}, {"KeyX", "x"},
    {"KeyY", "y"}, {"KeyZ", "z"},

    {"Digit0", "0"}, {"Digit1", "1"}, {"Digit2", "2"}, {"Digit3", "3"}, {"Digit4", "4"},
    {"Digit5", "5"}, {"Digit6", "6"}, {"Digit7", "7"}, {"Digit8", "8"}, {"Digit9", "9"},

    {"Space", "space"}, {"Enter", "enter"}, {"Escape", "escape"}, {"Tab", "tab"},
    {"Backspace", "backspace"},

    {"Minus", "minus"}, {"Equal", "equals"}, {"BracketLeft", "lbracket"}, {"BracketRight", "rbracket"},
    {"Semicolon", "semicolon"}, {"Quote", "quote"}, {"Backquote", "backquote"},
    // Also the ISO key left of Enter, which sits where the US keyboard has its backslash.
    {"Backslash", "backslash"},
    {"Comma", "comma"}, {"Period", "period"}, {"Slash", "slash"},

    {"F1", "f1"}, {"F2", "f2"}, {"F3", "f3"}, {"F4", "f4"}, {"F5", "f5"}, {"F6", "f6"},
    {"F7", "f7"}, {"F8", "f8"}, {"F9", "f9"}, {"F10", "f10"}, {"F11", "f11"}, {"F12", "f12"},

    {"ArrowUp", "up"}, {"ArrowDown", "down"}, {"ArrowLeft", "left"}, {"ArrowRight", "right"},
    {"Insert", "insert"}, {"Delete", "delete"}, {"Home", "home"}, {"End", "end"},
    {"PageUp", "pageup"}, {"PageDown", "pagedown"},

    {"ShiftLeft", "lshift"}, {"ShiftRight", "rshift"}, {"ControlLeft", "lctrl"}, {"ControlRight", "rctrl"},
    {"AltLeft", "lalt"}, {"AltRight", "ralt"},

    {"CapsLock", "capslock"}, {"NumLock", "numlock"}, {"ScrollLock", "scrolllock"},
    // With Ctrl held the keyboard model makes Ctrl-Break of it.
    {"Pause", "pause"},

    {"Numpad0", "kp0"}, {"Numpad1", "kp1"}, {"Numpad2", "kp2"}, {"Numpad3", "kp3"}, {"Numpad4", "kp4"},
    {"Numpad5", "kp5"}, {"Numpad6", "kp6"}, {"Numpad7", "kp7"}, {"Numpad8", "kp8"}, {"Numpad9", "kp9"},
    {"NumpadDecimal", "kpperiod"}, {"NumpadAdd", "kpplus"}, {"NumpadSubtract", "kpminus"},
    {"NumpadMultiply", "kpstar"}, {"NumpadDivide", "kpslash"}, {"NumpadEnter", "kpenter"},
};

}  // namespace

// The span views the constant table, so it stays valid for the whole run.
std::span<const CodeKey> code_keys() { return table; }

// A linear search that compares the whole code, case included: "KeyA" finds "a", while "keya" or
// an empty code reaches the end and gives nullopt.
std::optional<Key> pc_key(std::string_view code) {
  for (const CodeKey& entry : table) {
    if (entry.code == code) return find_key(entry.name);
  }
  return std::nullopt;
}

}  // namespace host::browser
