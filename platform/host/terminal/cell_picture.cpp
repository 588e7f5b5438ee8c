/*
 * Composes a grid of terminal cells from the adapter's current screen. Every call first resets the
 * whole picture, then takes one of four ways: a message when the terminal is too small, the text
 * screen, or the graphics screen either enlarged by a whole factor or shrunk. Graphics are reduced
 * to a grid of 80 x 50 blocks, and each cell shows two of them, one above the other, as a half
 * block with two colours. Whatever lies outside the centred picture keeps the default cell.
 */
#include "host/terminal/cell_picture.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/scan_out/cp437.hpp"

namespace host::terminal {

namespace {

constexpr unsigned block_columns = 80;
constexpr unsigned block_rows = 50;

// Resets every field and cell, because the composing functions write only the part they cover and
// set flags without ever clearing them.
void clear(CellPicture& picture, uint16_t columns, uint16_t rows) {
  picture.columns = columns;
  picture.rows = rows;
  picture.cells.assign(static_cast<size_t>(columns) * rows, Cell{});
  picture.pixels = false;
  picture.message_cut = false;
  picture.cursor_shown = false;
  picture.cursor_column = 0;
  picture.cursor_row = 0;
}

// Adds `piece` to the wrapped `lines`: on the last line when it fits there, else on a new
// one; a piece wider than a line is broken at its blanks, a word wider than one anywhere.
void wrap(std::string_view piece, unsigned width, std::vector<std::string>& lines) {
  if (piece.size() > width) {
    // Splits at the first blank and wraps both halves in turn. With a width of 4, "79 x 24;" is
    // taken as "79", "x" and "24;", which then fill the lines "79 x" and "24;".
    const size_t blank = piece.find(' ');
    if (blank != std::string_view::npos) {
      wrap(piece.substr(0, blank), width, lines);
      wrap(piece.substr(blank + 1), width, lines);
    } else {
      // Each slice is at most `width` long, so the recursion ends at once. The width must not be
      // 0, or `at` would never advance.
      for (size_t at = 0; at < piece.size(); at += width) wrap(piece.substr(at, width), width, lines);
    }
    return;
  }
  // The 1 is for the blank between the old text and the new piece.
  if (!lines.empty() && lines.back().size() + 1 + piece.size() <= width) {
    lines.back() += ' ';
    lines.back() += piece;
  } else {
    lines.emplace_back(piece);
  }
}

void compose_message(CellPicture& picture) {
  // There is no cell to write to, and wrap needs a width above 0.
  if (picture.columns == 0 || picture.rows == 0) {
    picture.message_cut = true;
    return;
  }
  std::vector<std::string> lines;
  for (const std::string& piece : too_small_pieces(picture.columns, picture.rows)) wrap(piece, picture.columns, lines);
  // When there are too many lines, the first ones are kept and the rest are dropped.
  picture.message_cut = lines.size() > picture.rows;
  const unsigned shown = std::min<unsigned>(static_cast<unsigned>(lines.size()), picture.rows);
  const unsigned top = (picture.rows - shown) / 2;
  for (unsigned line = 0; line < shown; ++line) {
    const std::string& text = lines[line];
    // Cannot go below zero, since wrap makes no line longer than the width.
    const unsigned left = (picture.columns - static_cast<unsigned>(text.size())) / 2;
    for (unsigned i = 0; i < text.size(); ++i) picture.at(left + i, top + line).glyph = static_cast<char32_t>(text[i]);
  }
}

void compose_text(const Adapter& adapter, ColourDepth depth, CellPicture& picture) {
  TermColour colours[16];
  for (unsigned c = 0; c < 16; ++c) colours[c] = reduce(rgb_of(adapter.text_colour(static_cast<uint8_t>(c))), depth);
  // A larger terminal centres the text screen; a smaller one shows its top left part.
  unsigned left = picture.columns > text_columns ? (picture.columns - text_columns) / 2 : 0;
  unsigned top = picture.rows > text_rows ? (picture.rows - text_rows) / 2 : 0;
  unsigned shown_columns = std::min<unsigned>(text_columns, picture.columns);
  unsigned shown_rows = std::min<unsigned>(text_rows, picture.rows);
  for (unsigned row = 0; row < shown_rows; ++row) {
    for (unsigned column = 0; column < shown_columns; ++column) {
      uint8_t attribute = adapter.attribute_at(column, row);
      // The low four bits of the attribute are the foreground, the next three the background and
      // the top bit is blinking: 0x9E gives colour 14 on colour 1, blinking.
      picture.at(left + column, top + row) = make_cell(cp437_to_unicode(adapter.character_at(column, row)),
                                                       colours[attribute & 15], colours[(attribute >> 4) & 7],
                                                       (attribute & 0x80) != 0);
    }
  }
  // A cursor in the part that is cut off stays hidden, as clear left it.
  if (adapter.cursor_shown() && adapter.cursor_column < shown_columns && adapter.cursor_row < shown_rows) {
    picture.cursor_shown = true;
    picture.cursor_column = static_cast<uint16_t>(left + adapter.cursor_column);
    picture.cursor_row = static_cast<uint16_t>(top + adapter.cursor_row);
  }
}

// The DAC entry at the centre of block (x, y).
uint8_t block_entry(const Adapter& adapter, unsigned x, unsigned y) {
  return adapter.graphics_page[graphics_width * (4 * y + 2) + 4 * x + 2];
}

void compose_scaled_up(const Adapter& adapter, ColourDepth depth, unsigned factor, CellPicture& picture) {
  // Only the entries in use are reduced: at most 256 a picture, usually far fewer.
  TermColour colours[256];
  bool known[256] = {};
  TermColour blocks[block_rows][block_columns];
  for (unsigned y = 0; y < block_rows; ++y) {
    for (unsigned x = 0; x < block_columns; ++x) {
      uint8_t entry = block_entry(adapter, x, y);
      if (!known[entry]) {
        colours[entry] = reduce(rgb_of(adapter.dac[entry]), depth);
        known[entry] = true;
      }
      blocks[y][x] = colours[entry];
    }
  }
  // Two blocks share a cell in height, so factor 1 takes 80 x 25 cells and factor 3 takes 240 x
  // 75. The block rows are even, so the halving leaves no remainder.
  unsigned width = block_columns * factor, height = block_rows * factor / 2;
  unsigned left = (picture.columns - width) / 2, top = (picture.rows - height) / 2;
  for (unsigned row = 0; row < height; ++row) {
    // Each cell row covers two half rows, and dividing by the factor finds their blocks. With
    // factor 3, cell row 1 covers half rows 2 and 3, which belong to block rows 0 and 1.
    const TermColour* upper = blocks[2 * row / factor];
    const TermColour* lower = blocks[(2 * row + 1) / factor];
    for (unsigned column = 0; column < width; ++column) {
      unsigned x = column / factor;
      picture.at(left + column, top + row) = make_cell(upper_half_block, upper[x], lower[x]);
    }
  }
}

void compose_shrunk(const Adapter& adapter, ColourDepth depth, CellPicture& picture) {
  // Keep the blocks square: a cell is as wide as half its height.
  unsigned width = std::min<unsigned>(picture.columns, picture.rows * 2u * block_columns / block_rows);
  // On 80 x 24 cells the width is 76 and the height 47 half cells, which take 24 cell rows.
  unsigned height = width * block_rows / block_columns;  // in half cells
  unsigned left = (picture.columns - width) / 2, top = (picture.rows - (height + 1) / 2) / 2;
  uint32_t rgb[256];
  for (unsigned entry = 0; entry < 256; ++entry) rgb[entry] = rgb_of(adapter.dac[entry]);
  auto average = [&](unsigned px, unsigned py) {
    // The range holds at least one block, so `n` is never 0. At a width of 76, column 0 takes
    // block 0 alone, while column 18 averages blocks 18 and 19.
    unsigned x0 = px * block_columns / width, x1 = std::max(x0 + 1, (px + 1) * block_columns / width);
    unsigned y0 = py * block_rows / height, y1 = std::max(y0 + 1, (py + 1) * block_rows / height);
    uint32_t r = 0, g = 0, b = 0, n = 0;
    for (unsigned y = y0; y < y1; ++y) {
      for (unsigned x = x0; x < x1; ++x) {
        uint32_t c = rgb[block_entry(adapter, x, y)];
        r += (c >> 16) & 255;
        g += (c >> 8) & 255;
        b += c & 255;
        ++n;
      }
    }
    // The average is taken in full colour and reduced afterwards, because reduced colours need not
    // be numbers that can be averaged.
    return reduce(((r / n) << 16) | ((g / n) << 8) | (b / n), depth);
  };
  for (unsigned py = 0; py < height; py += 2) {
    for (unsigned px = 0; px < width; ++px) {
      TermColour upper = average(px, py);
      // An odd height leaves the lower half of the last cell row outside the picture, so it gets
      // the terminal's default colour.
      TermColour lower = py + 1 < height ? average(px, py + 1) : default_colour;
      picture.at(left + px, top + py / 2) = make_cell(upper_half_block, upper, lower);
    }
  }
}

}  // namespace

std::vector<std::string> too_small_pieces(unsigned columns, unsigned rows) {
  // The size is one piece with blanks inside, so wrap keeps it on one line wherever the width
  // allows.
  return {"this", "terminal", "is", std::to_string(columns) + " x " + std::to_string(rows) + ";",
          "the", "intro", "needs", std::to_string(smallest_columns) + " x " + std::to_string(smallest_rows)};
}

std::string too_small_message(unsigned columns, unsigned rows) {
  std::string message;
  for (const std::string& piece : too_small_pieces(columns, rows)) message += (message.empty() ? "" : " ") + piece;
  return message;
}

Cell make_cell(char32_t glyph, TermColour foreground, TermColour background, bool blink) {
  // Two equal halves look like a plain blank cell and are stored as one.
  if (glyph == upper_half_block && foreground == background) glyph = U' ';
  // The foreground and blinking of a blank cannot be seen. Fixing both makes blanks with the same
  // glyph and background equal, whatever they were made from.
  if (blank_glyph(glyph)) return Cell{glyph, background, background, false};
  return Cell{glyph, foreground, background, blink};
}

void compose_picture(const Adapter& adapter, uint16_t columns, uint16_t rows, ColourDepth depth, CellPicture& picture) {
  clear(picture, columns, rows);
  if (columns < smallest_columns || rows < smallest_rows) {
    compose_message(picture);
    return;
  }
  if (!adapter.graphics()) {
    compose_text(adapter, depth, picture);
    return;
  }
  picture.pixels = true;
  // The largest whole factor that fits both ways: 200 x 60 cells allow 2 across and 2 down. It is
  // 0 below 80 columns or 25 rows, and the picture is then shrunk.
  unsigned factor = std::min(columns / block_columns, rows * 2u / block_rows);
  if (factor >= 1) {
    compose_scaled_up(adapter, depth, factor, picture);
  } else {
    compose_shrunk(adapter, depth, picture);
  }
}

}  // namespace host::terminal
