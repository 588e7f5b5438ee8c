#pragma once
// A browser reports a key by its position on a US keyboard (KeyboardEvent.code, such as
// "KeyA" or "ArrowUp"); the keyboard model wants it as a PC keyboard sends it. Each code
// the page takes is written as the name ZENDOK_KEYS uses for that key, so both speak of
// one table of set-1 codes.

#include <optional>
#include <span>
#include <string_view>

#include "host/pc/key_event.hpp"

namespace host::browser {

struct CodeKey {
  std::string_view code;  // KeyboardEvent.code
  std::string_view name;  // the key's name in the key script
};

// Every code the page hands to the intro. Keys a PC keyboard names differently or not at
// all (the system keys, media keys) are not there, and stay the browser's.
std::span<const CodeKey> code_keys();

// The PC key at this position; nullopt for a code the page does not take.
std::optional<Key> pc_key(std::string_view code);

}  // namespace host::browser
