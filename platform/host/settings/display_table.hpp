#pragma once
// Every value of ZENDOK_DISPLAY, once: the reader, --help, the error lines and the name a
// message gives a choice are made from this table. A new display is a row here, and its
// opener in launch/display_openers.cpp.

#include <string_view>

#include "host/settings/spoken_list.hpp"

namespace host {

enum class DisplayChoice { automatic, window, terminal, headless };

struct DisplayRow {
  std::string_view name;  // ZENDOK_DISPLAY's value
  DisplayChoice choice;
  std::string_view help;  // --help's line for it
};

inline constexpr DisplayRow display_table[] = {
    {"window", DisplayChoice::window, "a window of its own"},
    {"terminal", DisplayChoice::terminal, "the terminal itself, in colour"},
    {"headless", DisplayChoice::headless, "nothing shown, as fast as the machine goes: for captures and traces"},
};

// "window, terminal or headless"
inline constexpr auto display_names =
    spoken_list<spoken_list_size(display_table, &DisplayRow::name)>(display_table, &DisplayRow::name);

// The row of a choice; nullptr for automatic, which has none.
constexpr const DisplayRow* display_row(DisplayChoice choice) {
  for (const DisplayRow& row : display_table)
    if (row.choice == choice) return &row;
  return nullptr;
}

// The value of ZENDOK_DISPLAY that asks for `choice`; empty for automatic.
constexpr std::string_view choice_name(DisplayChoice choice) {
  const DisplayRow* row = display_row(choice);
  return row != nullptr ? row->name : std::string_view();
}

}  // namespace host
