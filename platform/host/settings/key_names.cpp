/*
 * Maps key names to keys and back by walking one constant table from its top. The first match
 * wins, so the order of the rows decides which name is reported for a key that has several: escape
 * stands before esc and is the one given back. The same order shapes the summary line, where
 * neighbouring rows whose names count up by one are folded into a range. The table never changes,
 * so the lookups share no mutable state and need no order of calls.
 */
#include "host/settings/key_names.hpp"

#include <stdint.h>

#include "host/pc/keys.hpp"
#include "host/settings/names.hpp"

namespace host {

namespace {

// The key script's names for the keys.
constexpr KeyName table[] = {
    {"a", keys::a}, {"b", keys::b}, {"c", keys::c}, {"d", keys::d}, {"e", keys::e}, {"f", keys::f},
    {"g", keys::g}, {"h", keys::h}, {"i", keys::i}, {"j", keys::j}, {"k", keys::k}, {"l", keys::l},
    {"m", keys::m}, {"n", keys::n}, {"o", keys::o}, {"p", keys::p}, {"q", keys::q}, {"r", keys::r},
    {"s", keys::s}, {"t", keys::t}, {"u", keys::u}, {"v", keys::v}, {"w", keys::w}, {"x", keys::x},
    {"y", keys::y}, {"z", keys::z},

    {"0", keys::digit_0}, {"1", keys::digit_1}, {"2", keys::digit_2}, {"3", keys::digit_3},
    {"4", keys::digit_4}, {"5", keys::digit_5}, {"6", keys::digit_6}, {"7", keys::digit_7},
    {"8", keys::digit_8}, {"9", keys::digit_9},

    {"space", keys::space}, {"enter", keys::enter}, {"escape", keys::escape}, {"esc", keys::escape},
    {"tab", keys::tab}, {"backspace", keys::backspace},

    {"minus", keys::minus}, {"equals", keys::equals}, {"lbracket", keys::left_bracket},
    {"rbracket", keys::right_bracket}, {"semicolon", keys::semicolon}, {"quote", keys::quote},
    {"backquote", keys::backquote}, {"backslash", keys::backslash}, {"comma", keys::comma},
    {"period", keys::period}, {"slash", keys::slash},

    {"f1", keys::f1}, {"f2", keys::f2}, {"f3", keys::f3}, {"f4", keys::f4}, {"f5", keys::f5},
    {"f6", keys::f6}, {"f7", keys::f7}, {"f8", keys::f8}, {"f9", keys::f9}, {"f10", keys::f10},
    {"f11", keys::f11}, {"f12", keys::f12},

    {"up", keys::up}, {"down", keys::down}, {"left", keys::left}, {"right", keys::right},
    {"insert", keys::insert}, {"delete", keys::del}, {"home", keys::home}, {"end", keys::end},
    {"pageup", keys::page_up}, {"pagedown", keys::page_down},

    {"lshift", keys::left_shift}, {"rshift", keys::right_shift}, {"lctrl", keys::left_ctrl},
    {"rctrl", keys::right_ctrl}, {"lalt", keys::left_alt}, {"ralt", keys::right_alt},

    {"capslock", keys::caps_lock}, {"numlock", keys::num_lock}, {"scrolllock", keys::scroll_lock},
    {"pause", keys::pause},

    {"kp0", keys::kp0}, {"kp1", keys::kp1}, {"kp2", keys::kp2}, {"kp3", keys::kp3}, {"kp4", keys::kp4},
    {"kp5", keys::kp5}, {"kp6", keys::kp6}, {"kp7", keys::kp7}, {"kp8", keys::kp8}, {"kp9", keys::kp9},
    {"kpperiod", keys::kp_period}, {"kpplus", keys::kp_plus}, {"kpminus", keys::kp_minus},
    {"kpstar", keys::kp_star}, {"kpslash", keys::kp_slash}, {"kpenter", keys::kp_enter},
};

// Only `name` is folded; `lower_case` is compared as it stands, so a table row spelt with a
// capital could never be found.
bool same_name(std::string_view name, std::string_view lower_case) {
  if (name.size() != lower_case.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (ascii_lower(name[i]) != lower_case[i]) return false;
  return true;
}

// A name as a stem and a counter, so that runs like f1, f2, f3 can be told: trailing digits
// count as a number, a lone letter counts by its letter.
struct Counted {
  // A view into the name that was counted, so it lives no longer than that name's text.
  std::string_view stem;
  long value = -1;  // -1: the name does not count
};

Counted counted(std::string_view name) {
  size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  // More than three digits do not count, which keeps the value at 999 or less. "f12" gives stem
  // "f" and 12, "0" gives an empty stem and 0.
  if (digits < name.size() && name.size() - digits <= 3) {
    long value = 0;
    for (size_t i = digits; i < name.size(); ++i) value = value * 10 + (name[i] - '0');
    return {name.substr(0, digits), value};
  }
  // The 1000 keeps single characters clear of the numbers above: "a" becomes 1097 and "b" 1098,
  // while "9" is 9, so no digit runs on into a letter although both have an empty stem.
  if (name.size() == 1) return {std::string_view{}, 1000 + name[0]};
  return {};
}

bool follows(std::string_view previous, std::string_view next) {
  const Counted a = counted(previous);
  const Counted b = counted(next);
  // Without the test of a.value, a name that does not count (-1, empty stem) would seem to be
  // followed by "0" (0, empty stem).
  return a.value >= 0 && b.value == a.value + 1 && a.stem == b.stem;
}

}  // namespace

std::span<const KeyName> key_names() { return table; }

std::optional<Key> find_key(std::string_view name) {
  for (const KeyName& entry : table)
    if (same_name(name, entry.name)) return entry.key;
  return std::nullopt;
}

std::string_view key_name(Key key) {
  for (const KeyName& entry : table)
    if (entry.key == key) return entry.name;
  return {};
}

std::string key_name_summary() {
  std::string summary;
  const std::span<const KeyName> names = key_names();
  size_t i = 0;
  while (i < names.size()) {
    // Grows to the last row of the run that starts at `i`; it stays at `i` when the next name does
    // not follow.
    size_t last = i;
    while (last + 1 < names.size() && follows(names[last].name, names[last + 1].name)) ++last;
    if (!summary.empty()) summary += ", ";
    summary += names[i].name;
    // Only three or more names are folded, as in kp0..kp9. A run of two is written out, one name
    // for each turn of the loop.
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
