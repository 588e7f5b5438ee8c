/*
 * Reads the host's environment variables into one settings record and explains the first bad value
 * in a line of text. Each setting has its own small reader, which accepts an empty value as unset
 * or is skipped for one. The readers fill a local record that replaces the caller's only after all
 * of them have succeeded. A separate check walks the raw environment for names with the right
 * prefix that the setting table does not hold.
 */
#include "host/settings/names.hpp"
#include "host/settings/settings.hpp"

#include <string_view>

#include "host/settings/key_script.hpp"
#include "host/settings/quoted.hpp"
#include "host/settings/script_time.hpp"
#include "host/settings/setting_table.hpp"

namespace host {

namespace {

bool read_display(std::string_view value, DisplayChoice& display, std::string& error) {
  display = DisplayChoice::automatic;
  if (value.empty()) return true;
  // The names are compared exactly, letter case included.
  for (const DisplayRow& row : display_table) {
    if (row.name != value) continue;
    display = row.choice;
    return true;
  }
  error = "ZENDOK_DISPLAY: unknown display " + quoted(value) + " (use " + std::string(display_names.view()) + ")";
  return false;
}

// One field of HH:MM[:SS[.hh]]: min_digits to max_digits digits, at most `most`.
bool read_field(std::string_view text, size_t& at, size_t min_digits, size_t max_digits, unsigned most,
                const char* field, uint8_t& value, std::string& error) {
  size_t digits = 0;
  unsigned number = 0;
  // Stops after max_digits even if more digits follow. In "12:345" the minute takes 34, and the 5
  // left over makes the caller refuse the text.
  while (at + digits < text.size() && digits < max_digits && text[at + digits] >= '0' && text[at + digits] <= '9') {
    number = number * 10 + static_cast<unsigned>(text[at + digits] - '0');
    ++digits;
  }
  if (digits < min_digits) {
    error = "ZENDOK_TIME: " + quoted(text) + ": expected HH:MM[:SS[.hh]]";
    return false;
  }
  if (number > most) {
    error = "ZENDOK_TIME: " + quoted(text) + ": " + field + " " + std::to_string(number) + " out of range (0.." +
            std::to_string(most) + ")";
    return false;
  }
  // The position moves on only past a good field. The cast below loses nothing as long as `most`
  // fits in 8 bits; the callers pass 99 at the highest.
  at += digits;
  value = static_cast<uint8_t>(number);
  return true;
}

bool read_terminal_output(std::string_view value, TerminalOutput& output, std::string& error) {
  if (value.empty() || value == "auto") {
    output = TerminalOutput::automatic;
  } else if (value == "cells") {
    output = TerminalOutput::cells;
  } else if (value == "pixels") {
    output = TerminalOutput::pixels;
  } else {
    error = "ZENDOK_TERMINAL: unknown output " + quoted(value) + " (use cells, pixels or auto)";
    return false;
  }
  return true;
}

bool read_time_of_day(std::string_view text, TimeOfDay& time, std::string& error) {
  size_t at = 0;
  // Steps over the character `c` if it is next, and otherwise leaves the position alone.
  const auto separator = [&](char c) {
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  };
  // The hour may have one digit, so "7:05" is read; the other fields need exactly two.
  if (!read_field(text, at, 1, 2, 23, "hour", time.hour, error)) return false;
  bool well_formed = separator(':') && read_field(text, at, 2, 2, 59, "minute", time.minute, error);
  // Seconds are optional, and hundredths can follow only seconds. A separator that is present
  // makes its field compulsory, so "12:30:" is refused.
  if (well_formed && separator(':')) {
    well_formed = read_field(text, at, 2, 2, 59, "second", time.second, error);
    if (well_formed && separator('.'))
      well_formed = read_field(text, at, 2, 2, 99, "hundredths", time.hundredths, error);
  }
  if (well_formed && at == text.size()) return true;
  // A field may already have reported something more exact, such as a minute out of range. This
  // relies on `error` being empty on entry, which read_settings sees to.
  if (error.empty()) error = "ZENDOK_TIME: " + quoted(text) + ": expected HH:MM[:SS[.hh]]";
  return false;
}

bool read_capture(std::string_view value, std::string& error) {
  // An empty value has the form none and so passes.
  if (capture_form(value) != CaptureForm::unknown) return true;
  error = "ZENDOK_CAPTURE: " + quoted(value) +
          ": must end in .gif, .apng or .webp (an animation), .png (the last picture), .mkv or .mp4 (a video)"
          " or / (a folder of pictures)";
  return false;
}

bool read_trace(std::string_view value, std::string& error) {
  if (value.empty() || value.back() != '/') return true;
  error = "ZENDOK_TRACE: " + quoted(value) + ": names a folder, not a file";
  return false;
}

bool read_limit(std::string_view value, uint64_t& limit_ns, std::string& error) {
  // Leaves limit_ns untouched, so the default of the settings record stays in force.
  if (value.empty()) return true;
  std::string what;
  if (!parse_script_time(value, limit_ns, what)) {
    // The bad text opens the message already or is quoted inside it.
    if (what.front() == '"')
      error = "ZENDOK_LIMIT: " + what;
    else
      error = "ZENDOK_LIMIT: " + quoted(value) + ": " + what;
    return false;
  }
  if (limit_ns == 0) {
    error = "ZENDOK_LIMIT: " + quoted(value) + ": must be longer than 0";
    return false;
  }
  return true;
}

}  // namespace

bool check_setting_names(const char* const* environment, std::string& error) {
  constexpr std::string_view prefix = "ZENDOK_";
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (!text.starts_with(prefix)) continue;
    // Without a '=' find gives npos, and the whole entry is taken as the name.
    const std::string_view name = text.substr(0, text.find('='));
    bool known = false;
    for (const SettingRow& setting : setting_table) known = known || name == setting.name;
    if (known) continue;
    error = printable(name) + " is unknown (use " + std::string(setting_names.view()) + ")";
    return false;
  }
  return true;
}

bool read_settings(const Environment& environment, Settings& settings, std::string& error) {
  // An unset variable and an empty one look the same to the readers from here on.
  const auto get = [&](const char* name) -> std::string_view {
    const char* value = environment(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
  };
  // Collects the values apart from `settings`, which therefore keeps its old content if a later
  // setting is bad.
  Settings read;
  error.clear();

  if (!read_display(get("ZENDOK_DISPLAY"), read.display, error)) return false;
  if (!read_terminal_output(get("ZENDOK_TERMINAL"), read.terminal, error)) return false;

  std::string what;
  if (!parse_key_script(get("ZENDOK_KEYS"), read.keys, what)) {
    error = "ZENDOK_KEYS: " + what;
    return false;
  }

  if (const std::string_view time = get("ZENDOK_TIME"); !time.empty()) {
    // Filled in separately so that read.time stays without a value when the variable is empty.
    TimeOfDay time_of_day;
    if (!read_time_of_day(time, time_of_day, error)) return false;
    read.time = time_of_day;
  }

  read.capture = get("ZENDOK_CAPTURE");
  if (!read_capture(read.capture, error)) return false;

  read.trace = get("ZENDOK_TRACE");
  if (!read_trace(read.trace, error)) return false;

  if (!read_limit(get("ZENDOK_LIMIT"), read.limit_ns, error)) return false;

  settings = std::move(read);
  return true;
}

}  // namespace host
