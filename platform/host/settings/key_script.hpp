#pragma once
// The key script of ZENDOK_KEYS: comma-separated items TIME:KEY[:down|:up].
//
// Without :down or :up the key goes down at TIME and up five retraces later. KEY is a key
// name or ctrl-break, which is left Ctrl and Pause as hands press them: Ctrl down at TIME,
// Pause down two retraces later (made_up_break_lead_ns); then Pause up, Ctrl up. Blanks
// around items and their parts are allowed; a blank script holds no keys.

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/settings/settings.hpp"

namespace host {

// How long a key without :down or :up is held.
inline constexpr uint64_t script_press_retraces = 5;

// Parses a script into its events sorted by time; events at the same time keep the
// script's order. On a bad item returns false with a one-line `error` naming the item,
// e.g. `item 2 "3x:enter": unknown time unit "x" (use s, ms or f)`.
bool parse_key_script(std::string_view script, std::vector<ScriptedKey>& keys, std::string& error);

}  // namespace host
