#include "host/terminal/frame_encoder.hpp"

namespace host::terminal {

namespace {

// Numbers go out in every colour code, so they are written through a small buffer and
// appended at once rather than digit by digit.
void append_number(unsigned value, std::string& out) {
  char digits[12];
  char* end = digits + sizeof digits;
  char* at = end;
  do {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  out.append(at, static_cast<size_t>(end - at));
}

// Writes N, 0..255, into a buffer.
char* put_component(unsigned value, char* at) {
  if (value >= 100) *at++ = static_cast<char>('0' + value / 100);
  if (value >= 10) *at++ = static_cast<char>('0' + value / 10 % 10);
  *at++ = static_cast<char>('0' + value % 10);
  return at;
}

// Writes a small number into a buffer.
char* put_number(unsigned value, char* at) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *at++ = digits[--n];
  return at;
}

// The 256-colour palette entry that is exactly this colour in every terminal: the corners
// of the 6 x 6 x 6 cube, black (16) and white (231). Terminals fill the rest of the cube
// and the grey ramp with levels of their own choosing.
int palette_entry_of(TermColour rgb) {
  if (rgb == 0x000000) return 16;
  if (rgb == 0xFFFFFF) return 231;
  return -1;
}

// One colour as SGR parameters; `base` is 30 for the foreground, 40 for the background.
// At most 17 characters ("48;2;254;254;254"). Black and white in 24-bit colour go out as
// their 256-colour entries, which are shorter.
char* put_colour(TermColour colour, unsigned base, ColourDepth depth, char* at) {
  if (colour == default_colour) return put_number(base + 9, at);
  switch (depth) {
    case ColourDepth::truecolour: {
      const int entry = palette_entry_of(colour);
      *at++ = static_cast<char>('0' + base / 10);
      *at++ = '8';
      *at++ = ';';
      if (entry >= 0) {
        *at++ = '5';
        *at++ = ';';
        return put_component(static_cast<unsigned>(entry), at);
      }
      *at++ = '2';
      *at++ = ';';
      at = put_component((colour >> 16) & 255, at);
      *at++ = ';';
      at = put_component((colour >> 8) & 255, at);
      *at++ = ';';
      return put_component(colour & 255, at);
    }
    case ColourDepth::palette256:
      *at++ = static_cast<char>('0' + base / 10);
      *at++ = '8';
      *at++ = ';';
      *at++ = '5';
      *at++ = ';';
      return put_component(colour & 255, at);
    case ColourDepth::basic16:
      return put_number(colour < 8 ? base + colour : base + 60 + (colour - 8), at);
  }
  return at;
}

size_t digits(unsigned value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

// How many characters put_colour writes.
size_t colour_length(TermColour colour, unsigned base, ColourDepth depth) {
  if (colour == default_colour) return 2;
  switch (depth) {
    case ColourDepth::truecolour: {
      const int entry = palette_entry_of(colour);
      if (entry >= 0) return 5 + digits(static_cast<unsigned>(entry));
      return 7 + digits((colour >> 16) & 255) + digits((colour >> 8) & 255) + digits(colour & 255);
    }
    case ColourDepth::palette256:
      return 5 + digits(colour & 255);
    case ColourDepth::basic16:
      return digits(colour < 8 ? base + colour : base + 60 + (colour - 8));
  }
  return 0;
}

void append_move(uint16_t column, uint16_t row, std::string& out) {
  out += "\x1b[";
  if (row != 0 || column != 0) append_number(row + 1u, out);
  if (column != 0) {
    out += ';';
    append_number(column + 1u, out);
  }
  out += 'H';
}

// The shortest way from the known cursor position to (column, row) by movement alone.
void append_shortest_move(const TerminalState& state, uint16_t column, uint16_t row, std::string& out) {
  std::string best;
  append_move(column, row, best);
  if (state.cursor_known) {
    std::string candidate;
    auto forward = [&](uint16_t from) {
      if (column == from) return;
      candidate += "\x1b[";
      if (column - from > 1) append_number(column - from, candidate);
      candidate += 'C';
    };
    auto horizontal = [&](uint16_t from) {
      if (column >= from) {
        forward(from);
      } else if (column == 0) {
        candidate += '\r';
      } else {
        candidate += "\x1b[";
        if (from - column > 1) append_number(from - column, candidate);
        candidate += 'D';
      }
    };
    if (state.wrap_pending) {
      // Where a relative move would start is not certain; a carriage return is.
      if (row == state.cursor_row || row == state.cursor_row + 1) {
        candidate += row == state.cursor_row ? "\r" : "\r\n";
        forward(0);
      }
    } else if (row == state.cursor_row) {
      horizontal(state.cursor_column);
    } else if (row == state.cursor_row + 1) {
      candidate += '\n';  // output processing is off: down one row, same column
      horizontal(state.cursor_column);
    }
    if (!candidate.empty() && candidate.size() < best.size()) best = candidate;
  }
  out += best;
}

void advance_cursor(uint16_t columns, TerminalState& state) {
  if (state.cursor_column + 1u >= columns) {
    state.wrap_pending = true;
  } else {
    ++state.cursor_column;
  }
}

void append_cell(const Cell& cell, ColourDepth depth, uint16_t columns, TerminalState& state, std::string& out) {
  encode_pen(cell.foreground, cell.background, cell.blink, !blank_glyph(cell.glyph), depth, state, out);
  append_utf8(cell.glyph, out);
  advance_cursor(columns, state);
}

// A pixel cell (upper colour, lower colour) in whichever of its equal-looking forms costs
// fewest bytes from the pen as it is: the upper half block, the lower half block with the
// colours swapped, and for one colour a blank or a full block. The terminal's default
// colours differ as foreground and background, so a default colour stays a background.
void append_pixels(const Cell& cell, ColourDepth depth, uint16_t columns, TerminalState& state, std::string& out) {
  const TermColour upper = cell.glyph == upper_half_block ? cell.foreground : cell.background;
  const TermColour lower = cell.background;
  struct Form {
    char32_t glyph;
    TermColour foreground, background;
    bool foreground_matters, allowed;
  } forms[] = {
      {upper_half_block, upper, lower, true, upper != default_colour && upper != lower},
      {lower_half_block, lower, upper, true, lower != default_colour && upper != lower},
      {U' ', state.foreground, upper, false, upper == lower},
      {full_block, upper, state.background, true, upper == lower && upper != default_colour && state.pen_known},
  };
  const Form* best = nullptr;
  size_t best_cost = 0;
  for (const Form& form : forms) {
    if (!form.allowed) continue;
    const size_t cost = pen_length(form.foreground, form.background, false, form.foreground_matters, depth, state) +
                        (form.glyph == U' ' ? 1 : 3);
    if (best == nullptr || cost < best_cost) {
      best = &form;
      best_cost = cost;
    }
  }
  encode_pen(best->foreground, best->background, false, best->foreground_matters, depth, state, out);
  append_utf8(best->glyph, out);
  advance_cursor(columns, state);
}

void append_any(const CellPicture& picture, const Cell& cell, ColourDepth depth, TerminalState& state,
                std::string& out) {
  if (picture.pixels) {
    append_pixels(cell, depth, picture.columns, state, out);
  } else {
    append_cell(cell, depth, picture.columns, state, out);
  }
}

}  // namespace

void append_utf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
    return;
  }
  char bytes[4];
  size_t length;
  if (code < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (code >> 6));
    bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
    length = 2;
  } else if (code < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (code >> 12));
    bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
    length = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (code >> 18));
    bytes[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (code & 0x3F));
    length = 4;
  }
  out.append(bytes, length);
}

void encode_pen(TermColour foreground, TermColour background, bool blink, bool foreground_matters,
                ColourDepth depth, TerminalState& state, std::string& out) {
  bool change_blink = !state.pen_known || state.blink != blink;
  bool change_foreground = foreground_matters && (!state.pen_known || state.foreground != foreground);
  bool change_background = !state.pen_known || state.background != background;
  if (!change_blink && !change_foreground && !change_background) return;
  // Built in one buffer and appended at once: this runs for most cells of a moving picture.
  char sgr[64];
  char* at = sgr;
  *at++ = '\x1b';
  *at++ = '[';
  if (!state.pen_known) {
    // A reset first: whatever else the terminal had set (bold, underline) goes.
    *at++ = '0';
    state.foreground = default_colour;
    state.background = default_colour;
    state.blink = false;
    change_blink = blink;
    change_foreground = foreground_matters && foreground != default_colour;
    change_background = background != default_colour;
    state.pen_known = true;
  }
  auto separate = [&] {
    if (at != sgr + 2) *at++ = ';';
  };
  if (change_blink) {
    separate();
    if (!blink) *at++ = '2';
    *at++ = '5';
    state.blink = blink;
  }
  if (change_foreground) {
    separate();
    at = put_colour(foreground, 30, depth, at);
    state.foreground = foreground;
  }
  if (change_background) {
    separate();
    at = put_colour(background, 40, depth, at);
    state.background = background;
  }
  *at++ = 'm';
  out.append(sgr, static_cast<size_t>(at - sgr));
}

size_t pen_length(TermColour foreground, TermColour background, bool blink, bool foreground_matters,
                  ColourDepth depth, const TerminalState& state) {
  bool change_blink = !state.pen_known || state.blink != blink;
  bool change_foreground = foreground_matters && (!state.pen_known || state.foreground != foreground);
  bool change_background = !state.pen_known || state.background != background;
  if (!change_blink && !change_foreground && !change_background) return 0;
  size_t parameters = 0, length = 0;
  if (!state.pen_known) {
    ++parameters;
    length += 1;  // the reset
    change_blink = blink;
    change_foreground = foreground_matters && foreground != default_colour;
    change_background = background != default_colour;
  }
  if (change_blink) {
    ++parameters;
    length += blink ? 1 : 2;
  }
  if (change_foreground) {
    ++parameters;
    length += colour_length(foreground, 30, depth);
  }
  if (change_background) {
    ++parameters;
    length += colour_length(background, 40, depth);
  }
  return 3 + length + (parameters - 1);  // ESC [ ... m, and a separator between parameters
}

namespace {

// The cursor has been sent to (column, row).
void note_cursor_at(uint16_t column, uint16_t row, TerminalState& state) {
  state.cursor_known = true;
  state.wrap_pending = false;
  state.cursor_column = column;
  state.cursor_row = row;
}

// Moves the cursor to (column, row) the shortest way.
void place_cursor(uint16_t column, uint16_t row, TerminalState& state, std::string& out) {
  append_shortest_move(state, column, row, out);
  note_cursor_at(column, row, state);
}

// Reused for every changed cell: most cells of a moving picture go through reach_cell.
struct Trial {
  std::string gap, move, cell_after_move, cell_after_gap;
};

// Brings the cursor to the changed cell at (column, row) of `next`: over a short run of
// unchanged cells on the same row, sending them again may be shorter than moving the
// cursor, counting the cell's own codes after either, since the pen may differ.
void reach_cell(const CellPicture& next, uint16_t column, uint16_t row, ColourDepth depth, TerminalState& state,
                Trial& trial, std::string& out) {
  if (state.cursor_known && !state.wrap_pending && state.cursor_row == row && state.cursor_column == column) return;
  trial.move.clear();
  append_shortest_move(state, column, row, trial.move);
  if (state.cursor_known && !state.wrap_pending && state.cursor_row == row && state.cursor_column < column &&
      column - state.cursor_column <= 8) {
    const Cell& cell = next.at(column, row);
    trial.gap.clear();
    TerminalState resent = state;
    for (uint16_t c = state.cursor_column; c < column; ++c) append_any(next, next.at(c, row), depth, resent, trial.gap);
    trial.cell_after_move.clear();
    TerminalState moved = state;
    append_any(next, cell, depth, moved, trial.cell_after_move);
    trial.cell_after_gap.clear();
    TerminalState after_gap = resent;
    append_any(next, cell, depth, after_gap, trial.cell_after_gap);
    if (trial.gap.size() + trial.cell_after_gap.size() < trial.move.size() + trial.cell_after_move.size()) {
      out += trial.gap;
      state = resent;
      return;
    }
  }
  out += trial.move;
  note_cursor_at(column, row, state);
}

}  // namespace

void encode_picture(const CellPicture* previous, const CellPicture& next, ColourDepth depth, TerminalState& state,
                    std::string& out) {
  // Pixel cells may have been drawn with other glyphs than a text cell of the same colours:
  // a change of mode draws everything again.
  bool full = previous == nullptr || previous->columns != next.columns || previous->rows != next.rows ||
              previous->pixels != next.pixels;
  if (full) {
    // Clear in the default colours, then draw only what differs from a blank screen.
    if (!state.pen_known || state.foreground != default_colour || state.background != default_colour || state.blink) {
      out += "\x1b[0m";
      state.pen_known = true;
      state.foreground = default_colour;
      state.background = default_colour;
      state.blink = false;
    }
    out += "\x1b[2J";
    state.cursor_known = false;  // a resize may have moved it
    state.wrap_pending = false;
  }
  const Cell blank{};
  Trial trial;
  for (uint16_t row = 0; row < next.rows; ++row) {
    for (uint16_t column = 0; column < next.columns; ++column) {
      const Cell& cell = next.at(column, row);
      if (cell == (full ? blank : previous->at(column, row))) continue;
      reach_cell(next, column, row, depth, state, trial, out);
      append_any(next, cell, depth, state, out);
    }
  }
  if (next.cursor_shown) {
    if (!state.cursor_known || state.wrap_pending || state.cursor_column != next.cursor_column ||
        state.cursor_row != next.cursor_row) {
      place_cursor(next.cursor_column, next.cursor_row, state, out);
    }
    if (!state.cursor_shown) out += "\x1b[?25h";
  } else if (state.cursor_shown) {
    out += "\x1b[?25l";
  }
  state.cursor_shown = next.cursor_shown;
}

}  // namespace host::terminal
