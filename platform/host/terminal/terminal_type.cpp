/*
 * Judges TERM by its text alone, without asking terminfo or the terminal.
 */
#include "host/terminal/terminal_type.hpp"

#include <string_view>

#include "host/settings/quoted.hpp"

namespace host::terminal {

std::string why_terminal_cannot_show(const char* term) {
  if (term == nullptr) return "TERM is unset";
  // Must follow the null check: string_view reads the text for its length.
  const std::string_view type = term;
  if (type.empty()) return "TERM is empty";
  if (type == "dumb") return "TERM is " + quoted(type);
  return {};
}

}  // namespace host::terminal
