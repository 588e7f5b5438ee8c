/*
 * Checks how compose_picture turns an adapter's screen into terminal cells, in text mode and in
 * mode 0x13. Each test fills an Adapter by hand, composes it for a chosen terminal size and colour
 * depth, and compares glyphs, colours and margins. The graphics tests paint the page in blocks of
 * 4 x 4 pixels, 80 x 50 to a screen, and mostly look up the expected colours in the same adapter's
 * DAC.
 */
#include <gtest/gtest.h>

#include "host/terminal/cell_picture.hpp"

namespace {

using namespace host::terminal;
using host::Adapter;

constexpr ColourDepth rgb = ColourDepth::truecolour;

// Block (7, 20) starts at byte 320 * 80 + 28 = 25628. Keep x below 80 and y below 50: block (79,
// 49) ends at byte 63999, the last of the 320 x 200 picture.
void set_block(Adapter& adapter, unsigned x, unsigned y, uint8_t entry) {
  for (unsigned dy = 0; dy < 4; ++dy) {
    for (unsigned dx = 0; dx < 4; ++dx) adapter.graphics_page[320 * (4 * y + dy) + 4 * x + dx] = entry;
  }
}

// Red takes bits 0 to 5 of the entry number and green bits 2 to 7, so no two entries hold the same
// DAC values and a block taken from the wrong place shows up as a wrong colour. Entry 200 becomes
// {8, 50, 55}.
Adapter graphics_adapter() {
  Adapter adapter;
  adapter.set_mode(0x13);
  for (unsigned entry = 0; entry < 256; ++entry) {
    adapter.dac[entry] = {static_cast<uint8_t>(entry & 63), static_cast<uint8_t>((entry >> 2) & 63),
                          static_cast<uint8_t>(63 - (entry & 63))};
  }
  return adapter;
}

// Reads the DAC as it is now, so call it after the last palette change.
TermColour colour_of(const Adapter& adapter, uint8_t entry) { return host::rgb_of(adapter.dac[entry]); }

// Each cell gives exactly one char, "?" for a glyph outside ASCII, so an index into the string is
// also a column; the centring check below relies on that.
std::string row_text(const CellPicture& p, unsigned row) {
  std::string s;
  for (unsigned c = 0; c < p.columns; ++c) s += static_cast<char>(p.at(c, row).glyph < 128 ? p.at(c, row).glyph : '?');
  return s;
}

TEST(CellPicture, TextCellsAreTheirCharactersInTheirColours) {
  Adapter adapter;
  adapter.character_at(0, 0) = 'Z';
  // The low four bits choose the foreground, bits 4 to 6 the background, and bit 7 blinking: 0x8F
  // is colour 15 on colour 0 with the cell's last field true.
  adapter.attribute_at(0, 0) = 0x1E;  // yellow on blue
  adapter.character_at(1, 0) = 0xDB;  // full block
  adapter.attribute_at(1, 0) = 0x04;
  adapter.character_at(2, 0) = 0x01;  // smiling face
  adapter.attribute_at(2, 0) = 0x8F;  // blinking white
  adapter.character_at(79, 24) = 0xE6;  // micro sign
  adapter.attribute_at(79, 24) = 0x70;
  CellPicture p;
  compose_picture(adapter, 80, 25, rgb, p);
  ASSERT_EQ(p.columns, 80);
  ASSERT_EQ(p.rows, 25);
  EXPECT_EQ(p.at(0, 0), (Cell{U'Z', 0xFFFF55, 0x0000AA, false}));
  EXPECT_EQ(p.at(1, 0), (Cell{0x2588, 0xAA0000, 0x000000, false}));
  EXPECT_EQ(p.at(2, 0), (Cell{0x263A, 0xFFFFFF, 0x000000, true}));
  EXPECT_EQ(p.at(79, 24), (Cell{0x00B5, 0x000000, 0xAAAAAA, false}));
  EXPECT_EQ(p.at(40, 10), (Cell{U' ', 0x000000, 0x000000, false})) << "a blank keeps only its background";
}

TEST(CellPicture, TextColoursFollowTheDac) {
  Adapter adapter;
  adapter.character_at(0, 0) = 'x';
  adapter.attribute_at(0, 0) = 0x16;  // brown (entry 20) on blue (entry 1)
  adapter.dac[20] = {63, 0, 0};
  adapter.dac[1] = {0, 63, 0};
  // Catches attribute colour 6 being used directly as a DAC index: the text would come out blue
  // instead of entry 20's red.
  adapter.dac[6] = {0, 0, 63};  // colours no text
  CellPicture p;
  compose_picture(adapter, 80, 25, rgb, p);
  EXPECT_EQ(p.at(0, 0).foreground, 0xFF0000u);
  EXPECT_EQ(p.at(0, 0).background, 0x00FF00u);
  compose_picture(adapter, 80, 25, ColourDepth::palette256, p);
  // In the 256-colour cube an index is 16 + 36r + 6g + b with levels 0 to 5: full red is 16 + 180
  // = 196, full green 16 + 30 = 46.
  EXPECT_EQ(p.at(0, 0).foreground, 196u);
  EXPECT_EQ(p.at(0, 0).background, 46u);
}

TEST(CellPicture, TextIsCentredInALargerTerminalAndClippedInASmallerOne) {
  Adapter adapter;
  for (unsigned c = 0; c < 80; ++c) adapter.character_at(c, 0) = static_cast<uint8_t>('0' + c % 10);
  adapter.character_at(0, 24) = 'L';
  adapter.cursor_column = 3;
  adapter.cursor_row = 1;
  CellPicture p;
  // The margins are (100 - 80) / 2 = 10 columns and (31 - 25) / 2 = 3 rows, and the cursor moves
  // with the page, from (3, 1) to (13, 4).
  compose_picture(adapter, 100, 31, rgb, p);
  EXPECT_EQ(p.at(10, 3).glyph, U'0');
  EXPECT_EQ(p.at(89, 3).glyph, U'9');
  EXPECT_EQ(p.at(10, 27).glyph, U'L');
  EXPECT_EQ(p.at(9, 3), Cell{}) << "outside the page: the terminal's own colours";
  EXPECT_TRUE(p.cursor_shown);
  EXPECT_EQ(p.cursor_column, 13);
  EXPECT_EQ(p.cursor_row, 4);

  // A smaller terminal keeps the page's top left corner. The same CellPicture is used again, so
  // its cells must drop from 3100 to 1000.
  compose_picture(adapter, 50, 20, rgb, p);
  EXPECT_EQ(row_text(p, 0), "01234567890123456789012345678901234567890123456789");
  EXPECT_EQ(p.cells.size(), 50u * 20u);

  // A start line below the end line is how VGA hides the cursor.
  adapter.cursor_start = 1;
  adapter.cursor_end = 0;
  compose_picture(adapter, 80, 25, rgb, p);
  EXPECT_FALSE(p.cursor_shown) << "a hidden cursor stays hidden";
}

TEST(CellPicture, TooSmallATerminalGetsTheWholeMessageWrappedToItsWidth) {
  Adapter adapter;
  // A size such as "20 x 7;" stays on one line where it fits: at 20 columns "this terminal is 20"
  // would fit, yet the 20 moves down with the rest. At 6 columns "6 x 12;" is too long and breaks
  // after its first number, and "terminal" is split too. At 12 x 3 the wrapped message needs more
  // than three rows, so it counts as cut.
  struct Case {
    unsigned columns, rows;
    std::vector<std::string> lines;  // the message's rows, blanks around them taken off; none: cut
  } cases[] = {
      {39, 25, {"this terminal is 39 x 25; the intro", "needs 40 x 12"}},
      {80, 11, {"this terminal is 80 x 11; the intro needs 40 x 12"}},
      {30, 10, {"this terminal is 30 x 10; the", "intro needs 40 x 12"}},
      {20, 7, {"this terminal is", "20 x 7; the intro", "needs 40 x 12"}},
      {9, 9, {"this", "terminal", "is 9 x 9;", "the intro", "needs", "40 x 12"}},
      {6, 12, {"this", "termin", "al is", "6", "x 12;", "the", "intro", "needs", "40", "x 12"}},
      {12, 3, {}},
      {20, 2, {}},
      {1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    CellPicture p;
    compose_picture(adapter, static_cast<uint16_t>(c.columns), static_cast<uint16_t>(c.rows), rgb, p);
    EXPECT_EQ(p.message_cut, c.lines.empty());
    if (c.lines.empty()) continue;
    std::vector<std::string> shown;
    for (unsigned row = 0; row < p.rows; ++row) {
      std::string text = row_text(p, row);
      const size_t first = text.find_first_not_of(' ');
      // Blank rows are skipped, so the comparison covers the lines and their order, not their
      // height on the screen.
      if (first == std::string::npos) continue;
      const size_t last = text.find_last_not_of(' ');
      shown.push_back(text.substr(first, last - first + 1));
      // An odd number of spare columns cannot be shared equally: 49 characters in 80 columns leave
      // 15 on one side and 16 on the other.
      EXPECT_LE(std::abs(int(first) - int(p.columns - 1 - last)), 1) << "centred: " << text;
    }
    EXPECT_EQ(shown, c.lines);
  }
  CellPicture p;
  compose_picture(adapter, 40, 12, rgb, p);
  EXPECT_EQ(row_text(p, 6).find("too small"), std::string::npos) << "40 x 12 is big enough";
  EXPECT_FALSE(p.message_cut);
}

TEST(CellPicture, ModeThirteenAt80By25ShowsEachBlockAsHalfACell) {
  Adapter adapter = graphics_adapter();
  for (unsigned y = 0; y < 50; ++y) {
    // The largest entry is 79 + 3 * 49 = 226, so nothing wraps, and blocks one above the other
    // differ by 3. No cell has two equal halves until the pair at (7, 20) and (7, 21) is set,
    // which is row 10's exception.
    for (unsigned x = 0; x < 80; ++x) set_block(adapter, x, y, static_cast<uint8_t>((x + 3 * y) % 256));
  }
  set_block(adapter, 7, 21, 200);  // the block below (7, 20) in the same colour
  set_block(adapter, 7, 20, 200);
  CellPicture p;
  compose_picture(adapter, 80, 25, rgb, p);
  for (unsigned row = 0; row < 25; ++row) {
    for (unsigned x = 0; x < 80; ++x) {
      if (x == 7 && row == 10) continue;
      const Cell& cell = p.at(x, row);
      ASSERT_EQ(cell.glyph, upper_half_block) << x << "," << row;
      ASSERT_EQ(cell.foreground, colour_of(adapter, adapter.graphics_page[320 * 8 * row + 4 * x])) << x << "," << row;
      ASSERT_EQ(cell.background, colour_of(adapter, adapter.graphics_page[320 * (8 * row + 4) + 4 * x]))
          << x << "," << row;
    }
  }
  EXPECT_EQ(p.at(7, 10), (Cell{U' ', colour_of(adapter, 200), colour_of(adapter, 200), false}))
      << "two blocks alike: a blank in their colour";
}

TEST(CellPicture, ModeThirteenScalesUpByWholeFactorsAndCentres) {
  Adapter adapter = graphics_adapter();
  for (unsigned y = 0; y < 50; ++y) {
    for (unsigned x = 0; x < 80; ++x) set_block(adapter, x, y, static_cast<uint8_t>(x + y));
  }
  CellPicture p;
  compose_picture(adapter, 170, 52, rgb, p);  // factor 2: 160 x 50 cells, 5 columns and 1 row spare
  for (unsigned row = 0; row < 50; ++row) {
    for (unsigned column = 0; column < 160; ++column) {
      const Cell& cell = p.at(5 + column, 1 + row);
      // At factor 2 a block is two columns wide and two half cells high, so it fills one whole row
      // of cells, and both halves have its colour.
      TermColour block = colour_of(adapter, static_cast<uint8_t>(column / 2 + row));
      ASSERT_EQ(cell.background, block) << column << "," << row;
      // A blank shows no foreground, so that colour matters only when another glyph is drawn.
      ASSERT_TRUE(cell.glyph == U' ' || cell.foreground == block) << column << "," << row;
    }
  }
  EXPECT_EQ(p.at(4, 1), Cell{});
  EXPECT_EQ(p.at(165, 1), Cell{});
  EXPECT_EQ(p.at(5, 0), Cell{});
  EXPECT_EQ(p.at(5, 51), Cell{});
}

TEST(CellPicture, ModeThirteenShrinksByAveragingAndKeepsBlocksSquare) {
  Adapter adapter = graphics_adapter();
  adapter.dac[1] = {63, 0, 0};
  adapter.dac[2] = {0, 0, 63};
  for (unsigned y = 0; y < 50; ++y) {
    for (unsigned x = 0; x < 80; ++x) set_block(adapter, x, y, x % 2 == 0 ? 1 : 2);  // stripes one block wide
  }
  CellPicture p;
  // 12 rows hold 24 half cells, and 80 * 24 / 50 = 38.4 gives 38 columns. Each column spans about
  // 2.1 blocks, so it always takes in both red and blue.
  compose_picture(adapter, 40, 12, rgb, p);
  // 38 columns keep 80 x 50 blocks square in 12 rows of two half cells; one column spare each side.
  EXPECT_EQ(p.at(0, 5), Cell{});
  EXPECT_EQ(p.at(39, 5), Cell{});
  for (unsigned row = 0; row < 11; ++row) {
    for (unsigned column = 1; column < 39; ++column) {
      TermColour c = p.at(column, row).background;
      unsigned r = (c >> 16) & 255, b = c & 255;
      ASSERT_EQ((c >> 8) & 255, 0u);
      ASSERT_GT(r, 60u) << "mixed, not one stripe picked: " << column << "," << row;
      ASSERT_GT(b, 60u) << "mixed, not one stripe picked: " << column << "," << row;
      // The shares of red and blue make up the whole cell, so the two channels add up to 255, give
      // or take rounding.
      ASSERT_NEAR(r + b, 255u, 2u);
    }
  }
}

}  // namespace
