/*
 * Turns the adapter's text cells into one string of colour sequences and UTF-8 glyphs. The row
 * count is settled first, from the cursor and the cells; one TerminalState then carries the pen
 * from cell to cell along each row.
 */
#include "host/terminal/last_screen.hpp"

#include <algorithm>

#include "host/scan_out/cp437.hpp"
#include "host/terminal/cell_picture.hpp"
#include "host/terminal/frame_encoder.hpp"

namespace host::terminal {

namespace {

// A blank glyph on a coloured background still shows, so the background bits must be zero too.
bool blank_row(const Adapter& adapter, unsigned row) {
  for (unsigned column = 0; column < text_columns; ++column) {
    uint8_t attribute = adapter.attribute_at(column, row);
    if (!blank_glyph(cp437_to_unicode(adapter.character_at(column, row))) || (attribute & 0x70) != 0) return false;
  }
  return true;
}

}  // namespace

unsigned last_screen_rows(const Adapter& adapter) {
  unsigned rows = adapter.cursor_row + 1u;
  // Here `row` is a count: with the cursor on row 4 and text last on row 9, the scan returns 10.
  for (unsigned row = text_rows; row > rows; --row) {
    if (!blank_row(adapter, row - 1)) return row;
  }
  return std::min<unsigned>(rows, text_rows);
}

std::string last_screen_text(const Adapter& adapter, ColourDepth depth, uint16_t columns) {
  TermColour colours[16];
  for (unsigned c = 0; c < 16; ++c) colours[c] = reduce(rgb_of(adapter.text_colour(static_cast<uint8_t>(c))), depth);
  unsigned width = std::min<unsigned>(columns, text_columns);
  std::string out;
  TerminalState state;
  for (unsigned row = 0, rows = last_screen_rows(adapter); row < rows; ++row) {
    for (unsigned column = 0; column < width; ++column) {
      uint8_t attribute = adapter.attribute_at(column, row);
      // Attribute 0x9E gives foreground 14, background 1 and blink.
      Cell cell = make_cell(cp437_to_unicode(adapter.character_at(column, row)), colours[attribute & 15],
                            colours[(attribute >> 4) & 7], (attribute & 0x80) != 0);
      encode_pen(cell.foreground, cell.background, cell.blink, !blank_glyph(cell.glyph), depth, state, out);
      append_utf8(cell.glyph, out);
    }
    // Back to the terminal's own colours before the line ends, so nothing spills onto the
    // rest of the line or onto a row the terminal scrolls in.
    out += "\x1b[0m\r\n";
    // The tracked pen has to match the reset just written, or the next row would be encoded
    // against colours no longer in force.
    state = TerminalState{};
    state.pen_known = true;
  }
  return out;
}

}  // namespace host::terminal
