#pragma once
// The names of the keys, as ZENDOK_KEYS and the documentation spell them.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/pc/key_event.hpp"

namespace host {

struct KeyName {
  std::string_view name;  // lower case
  Key key;
};

// Every name, aliases included, in the order the documentation lists them. A key's first
// name is its own; later names for the same key are aliases (`esc` for `escape`).
std::span<const KeyName> key_names();

// The key a name stands for, any letter case; nullopt for an unknown name.
std::optional<Key> find_key(std::string_view name);

// A key's own name; empty for a key without one.
std::string_view key_name(Key key);

// All names on one line, runs shortened: "a..z, 0..9, space, ..., kp0..kp9, ...".
std::string key_name_summary();

}  // namespace host
