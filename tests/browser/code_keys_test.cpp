/*
 * Checks the translation from a browser's key position names to PC scan codes. A table of expected
 * pairs goes through pc_key and is compared on both the make code and the extended flag. Names
 * without a PC key must give an empty result, and the list behind the translation must not hold a
 * name twice.
 */
#include "host/browser/code_keys.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/pc/keys.hpp"

namespace {

using host::Key;
using host::browser::pc_key;

TEST(CodeKeys, PositionsBecomeSet1MakeCodes) {
  struct Case {
    const char* code;
    Key expected;
  };
  // The flag is part of the expectation because the make code alone is ambiguous: Numpad0 and
  // Insert are both 0x52, and only the flag tells them apart.
  const Case cases[] = {
      {"Escape", {0x01, false}},
      {"Digit1", {0x02, false}},
      {"Digit0", {0x0B, false}},
      {"Minus", {0x0C, false}},
      {"Equal", {0x0D, false}},
      {"Backspace", {0x0E, false}},
      {"Tab", {0x0F, false}},
      {"KeyQ", {0x10, false}},
      {"BracketLeft", {0x1A, false}},
      {"Enter", {0x1C, false}},
      {"ControlLeft", {0x1D, false}},
      {"KeyA", {0x1E, false}},
      {"Quote", {0x28, false}},
      {"Backquote", {0x29, false}},
      {"ShiftLeft", {0x2A, false}},
      {"Backslash", {0x2B, false}},
      {"KeyZ", {0x2C, false}},
      {"Slash", {0x35, false}},
      {"ShiftRight", {0x36, false}},
      {"NumpadMultiply", {0x37, false}},
      {"AltLeft", {0x38, false}},
      {"Space", {0x39, false}},
      {"CapsLock", {0x3A, false}},
      {"F1", {0x3B, false}},
      {"F10", {0x44, false}},
      {"F11", {0x57, false}},
      {"F12", {0x58, false}},
      {"NumLock", {0x45, false}},
      {"ScrollLock", {0x46, false}},
      {"Numpad7", {0x47, false}},
      {"NumpadSubtract", {0x4A, false}},
      {"NumpadAdd", {0x4E, false}},
      {"Numpad0", {0x52, false}},
      {"NumpadDecimal", {0x53, false}},
      // The grey keys send 0xE0 ahead of a code they share with the keypad or the left keys.
      {"NumpadEnter", {0x1C, true}},
      {"ControlRight", {0x1D, true}},
      {"NumpadDivide", {0x35, true}},
      {"AltRight", {0x38, true}},
      {"Home", {0x47, true}},
      {"ArrowUp", {0x48, true}},
      {"PageUp", {0x49, true}},
      {"ArrowLeft", {0x4B, true}},
      {"ArrowRight", {0x4D, true}},
      {"End", {0x4F, true}},
      {"ArrowDown", {0x50, true}},
      {"PageDown", {0x51, true}},
      {"Insert", {0x52, true}},
      {"Delete", {0x53, true}},
      // Pause, which the keyboard model turns into Ctrl-Break while a Ctrl key is down.
      {"Pause", host::keys::pause},
      // The keys beyond the US board, as the window takes them.
      {"IntlBackslash", {0x56, false}},
      {"IntlYen", {0x7D, false}},
      {"MetaLeft", {0x5B, true}},
      {"ContextMenu", {0x5D, true}},
      {"PrintScreen", {0x37, true}},
  };
  for (const Case& c : cases) {
    const std::optional<Key> key = pc_key(c.code);
    // This has to be fatal, as reading through an empty optional below would be undefined.
    ASSERT_TRUE(key.has_value()) << c.code;
    // Comparing the two fields apart shows in the failure whether the code or the flag is wrong.
    EXPECT_EQ(key->make, c.expected.make) << c.code;
    EXPECT_EQ(key->extended, c.expected.extended) << c.code;
  }
}

TEST(CodeKeys, KeysAPcKeyboardHasNotStayTheBrowsers) {
  // Matching is exact: KeyA is a key in the table above, while the same letters in another case
  // are not. The empty name must be refused as well.
  for (const char* code : {"AudioVolumeUp", "MediaPlayPause", "F13", "Fn", "BrowserBack", "", "keya", "KEYA"})
    EXPECT_FALSE(pc_key(code).has_value()) << code;
}

TEST(CodeKeys, EachCodeOnce) {
  std::set<std::string> codes;
  // insert reports false when the code is already in the set, so the second of two equal entries
  // fails and is named in the message.
  for (const host::browser::CodeKey& entry : host::browser::code_keys())
    EXPECT_TRUE(codes.insert(std::string(entry.code)).second) << "twice: " << entry.code;
}

}  // namespace
