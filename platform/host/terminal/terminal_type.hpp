#pragma once
// Whether the terminal TERM names can show the intro at all. A terminal without a type, or
// of type "dumb" (an editor's shell buffer, a serial console, a pipe dressed as a terminal),
// has no colours and no screen of its own to take over: the escape sequences would land in
// it as text.

#include <string>

namespace host::terminal {

// Empty when it can; else why not, e.g. `TERM is "dumb"` or `TERM is unset`.
std::string why_terminal_cannot_show(const char* term);

}  // namespace host::terminal
