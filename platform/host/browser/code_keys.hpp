#pragma once
// A browser reports a key by its position (KeyboardEvent.code, such as "KeyA" or
// "ArrowUp"); the keyboard model wants it as a PC keyboard sends it. The table is written
// in terms of the named keys of pc/keys.hpp and takes the same keys the window does.

#include <optional>
#include <span>
#include <string_view>

#include "host/pc/key_event.hpp"

namespace host::browser {

struct CodeKey {
  std::string_view code;  // KeyboardEvent.code
  Key key;
};

// Every code the page hands to the intro. Keys a PC keyboard does not have (media keys,
// F13 and up) are not there, and stay the browser's.
std::span<const CodeKey> code_keys();

// The PC key at this position; nullopt for a code the page does not take.
std::optional<Key> pc_key(std::string_view code);

}  // namespace host::browser
