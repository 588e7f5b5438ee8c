/*
 * Checks the mapping from a key and the modifiers held to the 16-bit keystroke a BIOS keyboard
 * read returns, with nothing for a press that stores none. A table of named keys goes through
 * find_key and bios_keystroke, then two sweeps divide the keys into those that store a keystroke
 * alone and those that do not. No keyboard state is involved: the modifiers are passed in with
 * each call.
 */
#include "host/pc/bios_keys.hpp"

#include <gtest/gtest.h>

#include <string>

#include "host/settings/key_names.hpp"

namespace host {
namespace {

// Fields not named in these initializers keep their defaults, so each constant sets only the
// modifiers in its name.
constexpr Modifiers none{};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers caps{.caps_lock = true};
constexpr Modifiers caps_shift{.shift = true, .caps_lock = true};
constexpr Modifiers num{.num_lock = true};
constexpr Modifiers num_shift{.shift = true, .num_lock = true};
constexpr Modifiers ctrl_alt{.ctrl = true, .alt = true};
constexpr Modifiers caps_ctrl{.ctrl = true, .caps_lock = true};

// Turns both sides of a comparison into text, so a failure shows hexadecimal codes or "nothing"
// instead of an optional's raw contents. Four digits and the terminator fit in the eight
// characters.
std::string hex(std::optional<uint16_t> keystroke) {
  if (!keystroke) return "nothing";
  char text[8];
  snprintf(text, sizeof text, "%04X", *keystroke);
  return text;
}

// The low byte is the character and the high byte usually the scan code: 0x1E61 is scan code 1E
// with 'a', 61h. Where there is no character the low byte is 0, and some combinations have a high
// byte of their own, such as 3B, 54, 5E and 68 for F1 alone and with Shift, Ctrl and Alt. Ctrl
// with a letter gives its place in the alphabet, so z is 26, or 1A, and Caps Lock does not change
// that.
TEST(BiosKeys, KeystrokesAsTheKeyboardServiceReturnsThem) {
  struct Case {
    const char* key;
    Modifiers modifiers;
    // Empty means the press stores nothing, which differs from a keystroke whose character is 0.
    std::optional<uint16_t> keystroke;
  };
  const Case cases[] = {
      // Letters: case by Shift and Caps Lock, control codes 1..26, Alt gives the scan code alone.
      {"a", none, 0x1E61},       {"a", shift, 0x1E41},      {"a", caps, 0x1E41},
      {"a", caps_shift, 0x1E61}, {"a", ctrl, 0x1E01},       {"z", ctrl, 0x2C1A},
      {"a", caps_ctrl, 0x1E01},  {"m", alt, 0x3200},        {"q", ctrl_alt, 0x1000},
      // The digit row: Caps Lock leaves it alone; Ctrl has codes for 2 and 6 only.
      {"1", none, 0x0231},       {"1", caps, 0x0231},       {"1", shift, 0x0221},
      {"2", shift, 0x0340},      {"6", shift, 0x075E},      {"0", shift, 0x0B29},
      {"2", ctrl, 0x0300},       {"6", ctrl, 0x071E},       {"3", ctrl, std::nullopt},
      {"1", alt, 0x7800},        {"0", alt, 0x8100},        {"equals", alt, 0x8300},
      // Punctuation.
      {"minus", ctrl, 0x0C1F},   {"quote", shift, 0x2822},  {"slash", shift, 0x353F},
      {"backquote", shift, 0x297E}, {"backslash", ctrl, 0x2B1C}, {"semicolon", ctrl, std::nullopt},
      {"lbracket", caps, 0x1A5B},
      // Control keys.
      {"enter", none, 0x1C0D},   {"enter", ctrl, 0x1C0A},   {"escape", none, 0x011B},
      {"escape", alt, 0x0100},   {"backspace", none, 0x0E08}, {"backspace", ctrl, 0x0E7F},
      {"tab", none, 0x0F09},     {"tab", shift, 0x0F00},    {"space", none, 0x3920},
      {"space", ctrl, 0x3920},
      // Function keys.
      {"f1", none, 0x3B00},      {"f1", shift, 0x5400},     {"f1", ctrl, 0x5E00},
      {"f1", alt, 0x6800},       {"f10", none, 0x4400},     {"f10", alt, 0x7100},
      {"f11", none, 0x8500},     {"f12", none, 0x8600},     {"f11", shift, 0x8700},
      {"f12", ctrl, 0x8A00},     {"f12", alt, 0x8C00},
      // Grey keys: character 0 whatever Num Lock says.
      {"up", none, 0x4800},      {"up", num, 0x4800},       {"delete", shift, 0x5300},
      {"left", ctrl, 0x7300},    {"home", alt, 0x9700},     {"pagedown", ctrl, 0x7600},
      // Keypad: cursor functions or digits by Num Lock, Shift swapping them.
      {"kp8", none, 0x4800},     {"kp8", num, 0x4838},      {"kp8", shift, 0x4838},
      {"kp8", num_shift, 0x4800}, {"kp5", num, 0x4C35},     {"kp0", num, 0x5230},
      {"kpperiod", num, 0x532E}, {"kpperiod", none, 0x5300}, {"kp7", ctrl, 0x7700},
      {"kp7", alt, std::nullopt},
      {"kpenter", none, 0x1C0D}, {"kpenter", ctrl, 0x1C0A}, {"kpslash", none, 0x352F},
      {"kpstar", none, 0x372A},  {"kpminus", num, 0x4A2D},  {"kpplus", none, 0x4E2B},
  };
  for (const Case& c : cases) {
    const std::optional<Key> key = find_key(c.key);
    // Stops at a misspelt name in the table, since the key is dereferenced below.
    ASSERT_TRUE(key.has_value()) << c.key;
    const Modifiers& m = c.modifiers;
    EXPECT_EQ(hex(bios_keystroke(*key, m)), hex(c.keystroke))
        << c.key << (m.shift ? " shift" : "") << (m.ctrl ? " ctrl" : "") << (m.alt ? " alt" : "")
        << (m.caps_lock ? " caps" : "") << (m.num_lock ? " num" : "");
  }
}

TEST(BiosKeys, ShiftAndLockKeysStoreNothing) {
  const Modifiers all[] = {none, shift, ctrl, alt, caps, num};
  // Each modifier is tried by itself, as none of them may turn one of these keys into a keystroke.
  for (const char* name : {"lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt", "capslock", "numlock", "scrolllock",
                           "pause"})
    for (const Modifiers& m : all) EXPECT_EQ(hex(bios_keystroke(*find_key(name), m)), "nothing") << name;
  EXPECT_EQ(hex(bios_keystroke(Key{0x5B, true}, none)), "nothing");  // a key the table does not know
}

// Goes through the whole name table, so a key added there is checked too: it must store a
// keystroke without modifiers unless its name marks it as one that does not.
TEST(BiosKeys, EveryNamedKeyButTheShiftAndLockKeysStoresSomethingAlone) {
  for (const KeyName& entry : key_names()) {
    const std::string_view n = entry.name;
    // The suffixes cover the left and right keys together, lshift and rshift for example, while
    // pause has to match in full.
    const bool stores_nothing = n.ends_with("shift") || n.ends_with("ctrl") || n.ends_with("alt") ||
                                n.ends_with("lock") || n == "pause";
    EXPECT_EQ(bios_keystroke(entry.key, none).has_value(), !stores_nothing) << n;
  }
}

}  // namespace
}  // namespace host
