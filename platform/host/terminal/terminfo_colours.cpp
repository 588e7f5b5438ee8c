// Kept apart: <term.h> defines capability names (columns, lines, ...) as macros.
//
// The terminfo library is loaded here, when a terminal display or a last screen asks,
// rather than linked: a headless run never needs it, and loading it was a third of such a
// run's start-up.
#include "host/terminal/terminfo_colours.hpp"

#include <curses.h>
#include <dlfcn.h>
#include <term.h>
#include <unistd.h>

namespace host::terminal {

namespace {

struct Terminfo {
  decltype(&setupterm) setup = nullptr;
  decltype(&tigetflag) flag = nullptr;
  decltype(&tigetnum) number = nullptr;
  decltype(&tigetstr) string = nullptr;
  decltype(&set_curterm) set_current = nullptr;
  decltype(&del_curterm) free = nullptr;
};

// nullptr when the library cannot be had: then no entry is known.
const Terminfo* terminfo() {
  static const Terminfo* loaded = []() -> const Terminfo* {
    void* library = dlopen(TERMINFO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Terminfo functions;
    functions.setup = reinterpret_cast<decltype(&setupterm)>(dlsym(library, "setupterm"));
    functions.flag = reinterpret_cast<decltype(&tigetflag)>(dlsym(library, "tigetflag"));
    functions.number = reinterpret_cast<decltype(&tigetnum)>(dlsym(library, "tigetnum"));
    functions.string = reinterpret_cast<decltype(&tigetstr)>(dlsym(library, "tigetstr"));
    functions.set_current = reinterpret_cast<decltype(&set_curterm)>(dlsym(library, "set_curterm"));
    functions.free = reinterpret_cast<decltype(&del_curterm)>(dlsym(library, "del_curterm"));
    if (!functions.setup || !functions.flag || !functions.number || !functions.string || !functions.set_current ||
        !functions.free)
      return nullptr;
    return &functions;
  }();
  return loaded;
}

// RGB is a flag in most entries, but ncurses also allows it as a number or a string.
bool has_rgb(const Terminfo& t) {
  if (t.flag(const_cast<char*>("RGB")) > 0) return true;
  if (t.number(const_cast<char*>("RGB")) > 0) return true;
  char* text = t.string(const_cast<char*>("RGB"));
  return text != nullptr && text != reinterpret_cast<char*>(-1);
}

}  // namespace

TerminfoColours terminfo_colours(const char* term) {
  TerminfoColours result;
  if (term == nullptr || *term == '\0') return result;
  const Terminfo* t = terminfo();
  if (t == nullptr) return result;
  int error = 0;
  // With an error pointer setupterm reports a missing entry there instead of printing it.
  if (t->setup(term, STDOUT_FILENO, &error) != OK) return result;
  result.colors = t->number(const_cast<char*>("colors"));
  if (result.colors < 0) result.colors = -1;
  result.direct = has_rgb(*t) || t->flag(const_cast<char*>("Tc")) > 0;
  t->free(t->set_current(nullptr));
  return result;
}

}  // namespace host::terminal
