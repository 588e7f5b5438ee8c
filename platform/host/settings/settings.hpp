#pragma once
// The environment interface of the host programs (ZENDOK_*), read and checked before
// anything runs.

#include <stdint.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/pc/key_event.hpp"
#include "host/settings/display_table.hpp"

namespace host {

// ZENDOK_TERMINAL: how the terminal display draws. automatic takes pixels where the terminal
// says it shows pictures, else cells.
enum class TerminalOutput { automatic, cells, pixels };

// One event of ZENDOK_KEYS, at its time on the intro's own timeline.
struct ScriptedKey {
  uint64_t time_ns = 0;
  KeyEvent event;
};

struct TimeOfDay {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};

inline constexpr uint64_t default_limit_ns = 600ull * 1'000'000'000;

struct Settings {
  DisplayChoice display = DisplayChoice::automatic;
  TerminalOutput terminal = TerminalOutput::automatic;
  std::vector<ScriptedKey> keys;  // in time order; equal times keep script order
  std::optional<TimeOfDay> time;  // ZENDOK_TIME; unset: the real local time
  std::string capture;            // ZENDOK_CAPTURE; empty: none
  std::string trace;              // ZENDOK_TRACE; empty: none
  uint64_t limit_ns = default_limit_ns;  // ZENDOK_LIMIT, headless only
};

// Refuses a ZENDOK_* variable that is none of the settings (setting_table.hpp), so that a misspelt one (ZENDOK_DISPLY)
// is not ignored: false with a one-line `error` naming it and the known ones. `environment`
// is the process's, "NAME=value" entries ended by a null pointer.
bool check_setting_names(const char* const* environment, std::string& error);

// Looks a variable up; nullptr when unset.
using Environment = std::function<const char*(const char* name)>;

// Reads every ZENDOK_* setting. On a bad one returns false with a one-line `error` that
// names the setting and the bad part.
bool read_settings(const Environment& environment, Settings& settings, std::string& error);

}  // namespace host
