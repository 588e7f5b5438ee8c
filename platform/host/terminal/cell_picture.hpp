#pragma once
// The adapter's picture as terminal cells, at the terminal's size.
//
// Text mode: each of the 80 x 25 cells as its character, centred in a larger terminal and
// clipped at the right and bottom of a smaller one (characters cannot shrink).
// Mode 0x13: the 80 x 50 grid of 4 x 4 blocks, two block rows per cell with the upper half
// block (foreground the upper block, background the lower); scaled up by whole factors and
// centred, or shrunk by area average.
// A terminal under 40 x 12 gets a message instead.

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/pc/adapter.hpp"
#include "host/terminal/terminal_colour.hpp"

namespace host::terminal {

inline constexpr uint16_t smallest_columns = 40;
inline constexpr uint16_t smallest_rows = 12;

inline constexpr char32_t upper_half_block = 0x2580;
inline constexpr char32_t lower_half_block = 0x2584;
inline constexpr char32_t full_block = 0x2588;

struct Cell {
  char32_t glyph = U' ';
  TermColour foreground = default_colour;
  TermColour background = default_colour;
  bool blink = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A glyph that draws nothing: its cell shows only the background.
constexpr bool blank_glyph(char32_t glyph) { return glyph == U' ' || glyph == 0x00A0; }

// A cell as it is shown: a blank glyph has no foreground of its own and does not blink,
// so two cells that look the same compare equal.
Cell make_cell(char32_t glyph, TermColour foreground, TermColour background, bool blink = false);

struct CellPicture {
  uint16_t columns = 0;
  uint16_t rows = 0;
  std::vector<Cell> cells;  // row by row
  // Mode 0x13: every cell is two pixels, the upper half block's foreground above its
  // background (a blank: both its background). Such a cell shows the same drawn as the
  // lower half block with the colours swapped, or a full block or a blank when both are
  // one colour, so the encoder may pick whichever costs least.
  bool pixels = false;
  bool cursor_shown = false;
  uint16_t cursor_column = 0;  // 0-based terminal cell
  uint16_t cursor_row = 0;
  // The terminal is too small even for too_small_message(), wrapped: it is said again once
  // the terminal is given back.
  bool message_cut = false;

  Cell& at(unsigned column, unsigned row) { return cells[row * columns + column]; }
  const Cell& at(unsigned column, unsigned row) const { return cells[row * columns + column]; }
};

// The text shown in a terminal too small for the picture, centred and wrapped to its width
// between the pieces (within a piece only where the piece alone is wider): "this terminal is
// 30 x 10; the intro needs 40 x 12".
std::vector<std::string> too_small_pieces(unsigned columns, unsigned rows);
std::string too_small_message(unsigned columns, unsigned rows);

// Draws the adapter into `picture`, resized to columns x rows.
void compose_picture(const Adapter& adapter, uint16_t columns, uint16_t rows, ColourDepth depth, CellPicture& picture);

}  // namespace host::terminal
