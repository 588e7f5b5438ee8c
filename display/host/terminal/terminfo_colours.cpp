// Kept apart: <term.h> defines capability names (columns, lines, ...) as macros.
#include "host/terminal/terminfo_colours.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace host::terminal {

namespace {

// RGB is a flag in most entries, but ncurses also allows it as a number or a string.
bool has_rgb() {
  if (tigetflag(const_cast<char*>("RGB")) > 0) return true;
  if (tigetnum(const_cast<char*>("RGB")) > 0) return true;
  char* text = tigetstr(const_cast<char*>("RGB"));
  return text != nullptr && text != reinterpret_cast<char*>(-1);
}

}  // namespace

TerminfoColours terminfo_colours(const char* term) {
  TerminfoColours result;
  if (term == nullptr || *term == '\0') return result;
  int error = 0;
  // With an error pointer setupterm reports a missing entry there instead of printing it.
  if (setupterm(term, STDOUT_FILENO, &error) != OK) return result;
  TERMINAL* entry = cur_term;
  result.colors = tigetnum(const_cast<char*>("colors"));
  if (result.colors < 0) result.colors = -1;
  result.direct = has_rgb() || tigetflag(const_cast<char*>("Tc")) > 0;
  del_curterm(entry);
  return result;
}

}  // namespace host::terminal
