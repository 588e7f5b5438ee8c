#pragma once
// Turns the change from one cell picture to the next into escape sequences: only the cells
// that changed, a colour code only for the colour that changes and in its shortest form,
// pixel cells drawn with whichever block keeps the pen's colours, one cursor move over each
// run of unchanged cells (or the run's cells sent again when that is shorter).

#include <stdint.h>

#include <string>

#include "host/terminal/cell_picture.hpp"
#include "host/terminal/terminal_colour.hpp"

namespace host::terminal {

// What the encoder knows of the terminal between pictures.
struct TerminalState {
  bool pen_known = false;
  TermColour foreground = default_colour;
  TermColour background = default_colour;
  bool blink = false;
  bool cursor_known = false;  // false at the start and after a resize
  uint16_t cursor_column = 0;
  uint16_t cursor_row = 0;
  // A write into the last column leaves the cursor there with a wrap pending: the next
  // character would go to the next row. Only a carriage return leaves it for certain.
  bool wrap_pending = false;
  bool cursor_shown = false;
};

// Appends to `out` what turns a terminal showing `previous` into one showing `next`. With
// previous null (or of another size) the screen is cleared and everything drawn.
void encode_picture(const CellPicture* previous, const CellPicture& next, ColourDepth depth, TerminalState& state,
                    std::string& out);

// Appends the SGR sequence that changes the pen from `state` to the colours given (nothing
// when they match); a blank glyph does not care about the foreground.
void encode_pen(TermColour foreground, TermColour background, bool blink, bool foreground_matters,
                ColourDepth depth, TerminalState& state, std::string& out);

// How many bytes encode_pen would append, without appending them: the encoder weighs its
// choices by it.
size_t pen_length(TermColour foreground, TermColour background, bool blink, bool foreground_matters,
                  ColourDepth depth, const TerminalState& state);

// Appends a code point as UTF-8.
void append_utf8(char32_t code, std::string& out);

}  // namespace host::terminal
