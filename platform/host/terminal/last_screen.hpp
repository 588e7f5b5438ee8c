#pragma once
// The text screen the program leaves behind, printed on the terminal's normal screen when
// it ends, as DOS leaves its last screen (the credits) for the prompt to follow.

#include <stdint.h>

#include <string>

#include "host/pc/adapter.hpp"
#include "host/terminal/terminal_colour.hpp"

namespace host::terminal {

// How many rows are printed: every row down to the last one that shows anything, or down
// to the cursor's row if that lies lower.
unsigned last_screen_rows(const Adapter& adapter);

// Those rows, `columns` cells each (at most 80), in their colours, each ending in a reset
// and CR LF.
std::string last_screen_text(const Adapter& adapter, ColourDepth depth, uint16_t columns);

// Prints the last screen on standard output when it is a terminal, in the colours the
// terminal takes and as wide as it is. Every live display leaves the credits this way.
void print_last_screen(const Adapter& adapter);

}  // namespace host::terminal
