#pragma once
// Every ZENDOK_* setting, once: --help's settings lines and the error line for a name that
// is none of them are made from this table, and a test holds the manual page and the
// settings page of the documentation to it.

#include <string_view>

#include "host/settings/display_table.hpp"
#include "host/settings/spoken_list.hpp"

namespace host {

struct SettingRow {
  std::string_view name;
  std::string_view values;  // the forms of its value, as every listing of the settings names them
  std::string_view help;    // --help's words for it, broken into lines where a '\n' stands
};

// In the order the documentation lists them.
inline constexpr SettingRow setting_table[] = {
    {"ZENDOK_DISPLAY", display_names.view(), display_names.view()},
    {"ZENDOK_TERMINAL", "cells, pixels or auto", "cells, pixels or auto: how the terminal display draws"},
    {"ZENDOK_KEYS", "TIME:KEY[:down|:up]",
     "keys on the intro's clock: TIME:KEY[:down|:up],... e.g. 2s:space\n"
     "(TIME in s, ms or f retraces; KEY a key name or ctrl-break)"},
    {"ZENDOK_TIME", "HH:MM[:SS[.hh]]", "the time of day at start, HH:MM[:SS[.hh]]; fixes the fire's flames"},
    {"ZENDOK_CAPTURE", "FILE.gif, FILE.apng, FILE.webp, FILE.png, DIR/, FILE.mkv or FILE.mp4",
     "FILE.gif (the whole run), FILE.apng or FILE.webp (the whole run\n"
     "at the exact rate), FILE.png (the last picture), DIR/ (one PNG per\n"
     "picture), FILE.mkv (a lossless video) or FILE.mp4 (a video to share)"},
    {"ZENDOK_TRACE", "FILE", "FILE: one line per hardware or console operation"},
    {"ZENDOK_LIMIT", "TIME", "headless only: the longest run, e.g. 30s (default 600s)"},
};

// "ZENDOK_DISPLAY, ZENDOK_KEYS, ... or ZENDOK_LIMIT"
inline constexpr auto setting_names =
    spoken_list<spoken_list_size(setting_table, &SettingRow::name)>(setting_table, &SettingRow::name);

}  // namespace host
