/*
 * Checks the two steps that make the burning logo: the mask built from the ROM font, and the layer
 * that shows the inverted fire through the mask's lit cells. Mask, layer and field are globals, so
 * the tests fill them directly and read them after the machine has stopped.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fire_field.hpp"
#include "intro_run.hpp"
#include "logo.hpp"
#include "vga.hpp"

namespace {

// The mask a text gives, built on a fresh machine.
void build_mask(Text text) {
  fire_test::run_headless([&] { build_logo_mask_from(text); });
}

TEST(LogoMask, HoldsEveryFontPixelOfTheWordLeftmostBitFirst) {
  const char* word = "Zendok";
  uint8_t glyph_rows[6][8];
  // The font can only be read while the machine runs, so the glyph rows are copied out for the
  // comparison below.
  fire_test::run_headless([&] {
    build_logo_mask();
    for (int k = 0; k < 6; ++k)
      for (int row = 0; row < 8; ++row) glyph_rows[k][row] = rom_font_row(static_cast<uint8_t>(word[k]), static_cast<uint8_t>(row));
  });
  int lit = 0;
  for (int k = 1; k <= 6; ++k) {
    for (int r = 1; r <= 8; ++r) {
      uint8_t glyph_row = glyph_rows[k - 1][r - 1];
      for (int j = 1; j <= 8; ++j) {
        int expected = (glyph_row >> (8 - j)) & 1;  // pixel column 1 is bit 7
        // Columns run on from letter to letter: pixel 1 of the second letter is column 9.
        uint8_t cell = logo_mask_cell(static_cast<uint8_t>((k - 1) * 8 + j), static_cast<uint8_t>(r));
        ASSERT_EQ(cell, expected) << "character " << k << " font row " << r - 1 << " pixel " << j;
        lit += cell;
      }
    }
  }
  EXPECT_GT(lit, 48) << "the font gave hardly any lit pixels";
}

TEST(LogoMask, LeavesOutWhatHasNoRoom) {
  build_mask(Text("", 0));
  for (auto& column : LogoMask)
    for (uint8_t cell : column) ASSERT_EQ(cell, 0);

  // The six-letter mask is kept to show that the three extra letters change nothing in it.
  build_mask("Zendok");
  uint8_t six[48][8];
  std::memcpy(six, LogoMask, sizeof six);
  // Nine characters: the working string's room, more than the mask's. Nothing but the mask
  // is written.
  build_mask("ZendokXYZ");
  EXPECT_EQ(std::memcmp(six, LogoMask, sizeof six), 0);
  for (auto& column : LogoLayer)
    for (uint8_t cell : column) ASSERT_EQ(cell, 0);
  for (auto& row : FireField)
    for (uint8_t cell : row) ASSERT_EQ(cell, 0);
}

TEST(LogoLayer, LitCellsTakeTheInvertedFireBelowAndUnlitCellsStayEmpty) {
  // A checkerboard mask over a field whose sampled cells are all different.
  for (uint8_t c = 1; c <= 48; ++c)
    for (uint8_t r = 1; r <= 8; ++r) logo_mask_cell(c, r) = (c + r) % 2;
  // The values wrap at 256, but neighbours still differ, by 1 across and 80 down, so sampling one
  // cell off shows up.
  for (int y = 0; y < 51; ++y)
    for (int x = 0; x < 80; ++x) FireField[y][x] = static_cast<uint8_t>(y * 80 + x);
  compute_logo_layer();
  for (uint8_t c = 1; c <= 48; ++c) {
    for (uint8_t r = 1; r <= 8; ++r) {
      // Cell (1,2) is lit and samples field row 34, column 18, which holds 178, so 77 is expected.
      int expected = (c + r) % 2 ? 255 - FireField[r + 32][c + 17] : 0;
      ASSERT_EQ(logo_layer_cell(c, r), expected) << c << "," << r;
    }
  }

  struct Case {
    uint8_t column, row;  // layer cell
    int field_row, field_column;
    uint8_t heat, lit, expected;
  };
  // The first and last cells pin both ends of the mapping. 246 and 21 are the hottest and the
  // faintest nonzero heat the model's update gives, shown as 9 and 234.
  const Case cases[] = {
      {1, 1, 33, 18, 246, 1, 9},  {1, 1, 33, 18, 0, 1, 255}, {48, 8, 40, 65, 21, 1, 234},
      {48, 8, 40, 65, 0, 0, 0},   {20, 4, 36, 37, 246, 0, 0},
  };
  for (const Case& t : cases) {
    // Cleared for each case, so a layer cell that samples the wrong place finds 0 heat.
    std::memset(FireField, 0, sizeof FireField);
    std::memset(LogoMask, 0, sizeof LogoMask);
    FireField[t.field_row][t.field_column] = t.heat;
    logo_mask_cell(t.column, t.row) = t.lit;
    compute_logo_layer();
    EXPECT_EQ(logo_layer_cell(t.column, t.row), t.expected) << int(t.column) << "," << int(t.row);
  }
}

}  // namespace
