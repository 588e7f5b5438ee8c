/*
 * Translates between key names and keys by walking one table in order, and condenses the names
 * into a short list. The order of the table matters: where two names share a key, key_name gives
 * the earlier one, and key_name_summary can only join runs whose names stand next to each other.
 */
#include "host/settings/key_names.hpp"

#include <stdint.h>

namespace host {

namespace {

// The flag is part of a key's identity: 0x48 is kp8 as a plain key and up as a grey one.
constexpr Key plain(uint8_t make) { return Key{make, false}; }
constexpr Key grey(uint8_t make) { return Key{make, true}; }

// Set-1 make codes of the US 101/102-key keyboard. Grey keys send 0xE0 first.
constexpr KeyName table[] = {
    {"a", plain(0x1E)}, {"b", plain(0x30)}, {"c", plain(0x2E)}, {"d", plain(0x20)},
    {"e", plain(0x12)}, {"f", plain(0x21)}, {"g", plain(0x22)}, {"h", plain(0x23)},
    {"i", plain(0x17)}, {"j", plain(0x24)}, {"k", plain(0x25)}, {"l", plain(0x26)},
    {"m", plain(0x32)}, {"n", plain(0x31)}, {"o", plain(0x18)}, {"p", plain(0x19)},
    {"q", plain(0x10)}, {"r", plain(0x13)}, {"s", plain(0x1F)}, {"t", plain(0x14)},
    {"u", plain(0x16)}, {"v", plain(0x2F)}, {"w", plain(0x11)}, {"x", plain(0x2D)},
    {"y", plain(0x15)}, {"z", plain(0x2C)},

    {"0", plain(0x0B)}, {"1", plain(0x02)}, {"2", plain(0x03)}, {"3", plain(0x04)},
    {"4", plain(0x05)}, {"5", plain(0x06)}, {"6", plain(0x07)}, {"7", plain(0x08)},
    {"8", plain(0x09)}, {"9", plain(0x0A)},

    {"space", plain(0x39)}, {"enter", plain(0x1C)}, {"escape", plain(0x01)}, {"esc", plain(0x01)},
    {"tab", plain(0x0F)}, {"backspace", plain(0x0E)},

    {"minus", plain(0x0C)}, {"equals", plain(0x0D)}, {"lbracket", plain(0x1A)},
    {"rbracket", plain(0x1B)}, {"semicolon", plain(0x27)}, {"quote", plain(0x28)},
    {"backquote", plain(0x29)}, {"backslash", plain(0x2B)}, {"comma", plain(0x33)},
    {"period", plain(0x34)}, {"slash", plain(0x35)},

    {"f1", plain(0x3B)}, {"f2", plain(0x3C)}, {"f3", plain(0x3D)}, {"f4", plain(0x3E)},
    {"f5", plain(0x3F)}, {"f6", plain(0x40)}, {"f7", plain(0x41)}, {"f8", plain(0x42)},
    {"f9", plain(0x43)}, {"f10", plain(0x44)}, {"f11", plain(0x57)}, {"f12", plain(0x58)},

    {"up", grey(0x48)}, {"down", grey(0x50)}, {"left", grey(0x4B)}, {"right", grey(0x4D)},
    {"insert", grey(0x52)}, {"delete", grey(0x53)}, {"home", grey(0x47)}, {"end", grey(0x4F)},
    {"pageup", grey(0x49)}, {"pagedown", grey(0x51)},

    {"lshift", plain(0x2A)}, {"rshift", plain(0x36)}, {"lctrl", plain(0x1D)}, {"rctrl", grey(0x1D)},
    {"lalt", plain(0x38)}, {"ralt", grey(0x38)},

    {"capslock", plain(0x3A)}, {"numlock", plain(0x45)}, {"scrolllock", plain(0x46)},
    {"pause", pause_key},

    {"kp0", plain(0x52)}, {"kp1", plain(0x4F)}, {"kp2", plain(0x50)}, {"kp3", plain(0x51)},
    {"kp4", plain(0x4B)}, {"kp5", plain(0x4C)}, {"kp6", plain(0x4D)}, {"kp7", plain(0x47)},
    {"kp8", plain(0x48)}, {"kp9", plain(0x49)}, {"kpperiod", plain(0x53)}, {"kpplus", plain(0x4E)},
    {"kpminus", plain(0x4A)}, {"kpstar", plain(0x37)}, {"kpslash", grey(0x35)},
    {"kpenter", grey(0x1C)},
};

// Folds ASCII letters alone, whatever the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the first argument is folded, so the second must be in lower case already, as the table's
// names are.
bool same_name(std::string_view name, std::string_view lower_case) {
  if (name.size() != lower_case.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (lower(name[i]) != lower_case[i]) return false;
  return true;
}

// A name as a stem and a counter, so that runs like f1, f2, f3 can be told: trailing digits
// count as a number, a lone letter counts by its letter.
struct Counted {
  // A view into the name that was counted, so it must not outlive that name.
  std::string_view stem;
  long value = -1;  // -1: the name does not count
};

// "f12" gives stem "f" and value 12; "a" gives an empty stem and 1000 + 97 = 1097; "space" does
// not count.
Counted counted(std::string_view name) {
  size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  // Three digits at most keep the value within 999, so it cannot overflow; a longer number does
  // not count.
  if (digits < name.size() && name.size() - digits <= 3) {
    long value = 0;
    for (size_t i = digits; i < name.size(); ++i) value = value * 10 + (name[i] - '0');
    return {name.substr(0, digits), value};
  }
  // The 1000 keeps letters clear of the bare digits, which have an empty stem too.
  if (name.size() == 1) return {std::string_view{}, 1000 + name[0]};
  return {};
}

// The test for a value of at least 0 is needed: a name that does not count has -1 and an empty
// stem, so "0" would otherwise seem to follow it.
bool follows(std::string_view previous, std::string_view next) {
  const Counted a = counted(previous);
  const Counted b = counted(next);
  return a.value >= 0 && b.value == a.value + 1 && a.stem == b.stem;
}

}  // namespace

std::span<const KeyName> key_names() { return table; }

// Upper and lower case are alike, but the whole name must match; an empty or unknown name gives
// nullopt.
std::optional<Key> find_key(std::string_view name) {
  for (const KeyName& entry : table)
    if (same_name(name, entry.name)) return entry.key;
  return std::nullopt;
}

// The escape key reads as "escape", not "esc", because that entry comes first. A key without an
// entry gives an empty view.
std::string_view key_name(Key key) {
  for (const KeyName& entry : table)
    if (entry.key == key) return entry.name;
  return {};
}

// Each round takes the longest run starting at i: a to z becomes "a..z", then 0 to 9 becomes
// "0..9", while "space" stands alone.
std::string key_name_summary() {
  std::string summary;
  const std::span<const KeyName> names = key_names();
  size_t i = 0;
  while (i < names.size()) {
    size_t last = i;
    while (last + 1 < names.size() && follows(names[last].name, names[last + 1].name)) ++last;
    if (!summary.empty()) summary += ", ";
    summary += names[i].name;
    // A run is shortened from three names up. For two, just the first is written here and the next
    // round writes the second.
    if (last >= i + 2) {
      summary += "..";
      summary += names[last].name;
      i = last + 1;
    } else {
      ++i;
    }
  }
  return summary;
}

}  // namespace host
