/*
 * Checks the table that ties key names to scan codes, in both directions. find_key turns a name
 * into a key or an empty optional, key_name gives the one preferred name of a key, and key_names
 * lists all entries, aliases included. Fixed examples pin down the codes, and walks over the whole
 * table check that the two lookups agree with it. The one-line summary of the names is tested here
 * as well, since error messages for key scripts include it.
 */
#include "host/pc/keys.hpp"
#include "host/settings/key_names.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace host {
namespace {

TEST(KeyNames, NamesGiveTheirSetOneCodes) {
  struct Case {
    const char* name;
    uint8_t make;
    bool extended;
  };
  // The extended flag tells apart keys that share a make code: 0x1C is enter without it and
  // kpenter with it, and 0x48 is kp8 or up.
  const Case cases[] = {
      {"a", 0x1E, false},        {"z", 0x2C, false},        {"q", 0x10, false},
      {"m", 0x32, false},        {"1", 0x02, false},        {"0", 0x0B, false},
      {"escape", 0x01, false},   {"esc", 0x01, false},      {"enter", 0x1C, false},
      {"backquote", 0x29, false}, {"backslash", 0x2B, false}, {"slash", 0x35, false},
      {"f10", 0x44, false},      {"f11", 0x57, false},      {"f12", 0x58, false},
      {"lctrl", 0x1D, false},    {"rctrl", 0x1D, true},     {"lalt", 0x38, false},
      {"ralt", 0x38, true},      {"rshift", 0x36, false},   {"up", 0x48, true},
      {"kp8", 0x48, false},      {"delete", 0x53, true},    {"kpperiod", 0x53, false},
      {"kpstar", 0x37, false},   {"kpslash", 0x35, true},   {"kpenter", 0x1C, true},
      {"pause", host::keys::pause.make, host::keys::pause.extended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Key> key = find_key(c.name);
    // Has to be an ASSERT, because the lines after it dereference the optional.
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->make, c.make);
    EXPECT_EQ(key->extended, c.extended);
  }
}

TEST(KeyNames, LetterCaseDoesNotMatterAndUnknownNamesAreRefused) {
  EXPECT_EQ(find_key("ENTER"), find_key("enter"));
  EXPECT_EQ(find_key("Esc"), find_key("escape"));
  EXPECT_EQ(find_key("KpEnter"), find_key("kpenter"));
  // Near misses: a name must match in full, blanks are not trimmed, the runs end at f12 and kp9,
  // and shift needs its side. ctrl-break is understood by the key script parser but is not the
  // name of a key.
  for (const char* unknown : {"", "enterx", "ente", "f13", "kp10", "ctrl-break", " a", "shift"})
    EXPECT_FALSE(find_key(unknown).has_value()) << '"' << unknown << '"';
}

TEST(KeyNames, EveryDocumentedNameExists) {
  std::vector<std::string> names = {
      "space",   "enter",    "escape",    "esc",      "tab",        "backspace", "minus",   "equals",
      "lbracket", "rbracket", "semicolon", "quote",   "backquote",  "backslash", "comma",   "period",
      "slash",   "up",       "down",      "left",     "right",      "insert",    "delete",  "home",
      "end",     "pageup",   "pagedown",  "lshift",   "rshift",     "lctrl",     "rctrl",   "lalt",
      "ralt",    "capslock", "numlock",   "scrolllock", "pause",    "kpperiod",  "kpplus",  "kpminus",
      "kpstar",  "kpslash",  "kpenter"};
  // The runs are generated rather than listed: 26 letters, 10 digits, f1 to f12 and kp0 to kp9.
  for (char c = 'a'; c <= 'z'; ++c) names.push_back(std::string(1, c));
  for (char c = '0'; c <= '9'; ++c) names.push_back(std::string(1, c));
  for (int n = 1; n <= 12; ++n) names.push_back(std::string("f").append(std::to_string(n)));
  for (int n = 0; n <= 9; ++n) names.push_back(std::string("kp").append(std::to_string(n)));
  for (const std::string& name : names) EXPECT_TRUE(find_key(name).has_value()) << name;
}

TEST(KeyNames, EveryKeyHasOneOwnNameAndNamesAreUnique) {
  // Holds views and not copies, so the names in the table must stay alive until the loop ends.
  std::set<std::string_view> seen;
  for (const KeyName& entry : key_names()) {
    EXPECT_TRUE(seen.insert(entry.name).second) << "twice: " << entry.name;
    // An empty optional never equals a key, so this also fails when the name is not found at all.
    EXPECT_EQ(find_key(entry.name), entry.key) << entry.name;
    // The own name leads back to the same key, and an alias never becomes the own name.
    EXPECT_EQ(find_key(key_name(entry.key)), entry.key) << entry.name;
  }
  // Key 0x01 is listed as both escape and esc; the longer one is its own name.
  EXPECT_EQ(key_name(Key{0x01, false}), "escape");
  EXPECT_EQ(key_name(Key{0x1C, true}), "kpenter");
  EXPECT_EQ(key_name(Key{0x1C, false}), "enter");
  EXPECT_EQ(key_name(Key{0x5B, true}), "");  // a key without a name
}

TEST(KeyNames, SummaryShortensRunsAndNamesEveryOtherKey) {
  const std::string summary = key_name_summary();
  EXPECT_EQ(summary.find('\n'), std::string::npos);
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(summary.rfind("a..z, 0..9, space, enter, escape, esc, tab, ", 0), 0u) << summary;
  EXPECT_NE(summary.find(", f1..f12, up, "), std::string::npos) << summary;
  EXPECT_NE(summary.find(", pause, kp0..kp9, kpperiod, "), std::string::npos) << summary;
  EXPECT_TRUE(summary.ends_with(", kpslash, kpenter")) << summary;
  // Everything that is not inside a run is spelled out.
  for (const KeyName& entry : key_names()) {
    // Names inside a run have at most three characters, as in f12 or kp9. A longer name cannot be
    // hidden by the shortening and must appear in full.
    if (entry.name.size() <= 3) continue;
    EXPECT_NE(summary.find(entry.name), std::string::npos) << entry.name;
  }
}

}  // namespace
}  // namespace host
