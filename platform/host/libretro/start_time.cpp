/*
 * Builds the option's list of values and turns the chosen one back into a setting.
 */
#include "host/libretro/start_time.hpp"

#include <stdio.h>
#include <string.h>

#include <string_view>

namespace host::libretro {

std::string start_time_choices() {
  std::string choices = system_clock_choice;
  for (int half_hour = 0; half_hour < 48; ++half_hour) {
    char time[8];
    // Entry 47 gives "|23:30": six characters and the terminator fit the eight bytes.
    snprintf(time, sizeof time, "|%02d:%02d", half_hour / 2, half_hour % 2 * 30);
    choices += time;
  }
  return choices;
}

bool read_start_time(const char* value, Settings& settings, std::string& error) {
  if (value == nullptr || strcmp(value, system_clock_choice) == 0) {
    settings.time.reset();
    return true;
  }
  // Read through the environment's own reader, so that both take the same times.
  Settings read;
  // Answers for one name only, so every other setting reads as unset.
  if (!read_settings([value](const char* name) { return std::string_view(name) == "ZENDOK_TIME" ? value : nullptr; },
                     read, error)) {
    constexpr std::string_view prefix = "ZENDOK_TIME";
    // Only a leading name is swapped; the rest of the message stays.
    if (error.starts_with(prefix)) error = "Start time" + error.substr(prefix.size());
    return false;
  }
  // Only the time is copied, so the caller's other settings survive.
  settings.time = read.time;
  return true;
}

}  // namespace host::libretro
