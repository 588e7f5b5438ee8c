/*
 * Checks the font tables and the code page mapping that the scan-out draws with. A glyph is a run
 * of bytes, one per row with bit 7 leftmost, 16 rows in the text font and 8 in the ROM font, so
 * shapes are tested by comparing rows or by counting set bits. The tests hold to what pictures
 * depend on, such as solid halves and joined lines, and leave the finer drawing of letters open.
 */
#include <gtest/gtest.h>

#include "host/scan_out/cp437.hpp"
#include "host/scan_out/fonts/fonts.hpp"

namespace {

// Each byte is a row of eight pixels, so the set bits add up to the lit pixels.
int lit_pixels(const uint8_t* rows, int count) {
  int lit = 0;
  for (int row = 0; row < count; ++row) lit += __builtin_popcount(rows[row]);
  return lit;
}

// Blocks must fill their half exactly, or pictures built from them would show gaps: the upper and
// lower halves meet between rows 7 and 8, the left and right ones between bits 4 and 3.
TEST(Fonts, TextFontHasTheShapesThePicturesCountOn) {
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(host::text_font[0xDB][row], 0xFF) << "full block, row " << row;
    EXPECT_EQ(host::text_font[0x20][row], 0x00) << "blank, row " << row;
    EXPECT_EQ(host::text_font[0xDC][row], row < 8 ? 0x00 : 0xFF) << "lower half, row " << row;
    EXPECT_EQ(host::text_font[0xDF][row], row < 8 ? 0xFF : 0x00) << "upper half, row " << row;
    EXPECT_EQ(host::text_font[0xDD][row], 0xF0) << "left half, row " << row;
    EXPECT_EQ(host::text_font[0xDE][row], 0x0F) << "right half, row " << row;
  }
  // Shades: light below half, dark above, both patterned.
  int light = lit_pixels(host::text_font[0xB0], 16), dark = lit_pixels(host::text_font[0xB2], 16);
  // A cell has 16 rows of 8, 128 pixels, so 64 is half.
  EXPECT_GT(light, 0);
  EXPECT_LT(light, 64);
  EXPECT_GT(dark, 64);
  EXPECT_LT(dark, 128);
  // Line graphics reach both cell edges, so the ninth column joins them to the next cell.
  bool joined = false;
  // 0x81 is the leftmost and the rightmost pixel. One row with both lit is enough, whichever it
  // is.
  for (int row = 0; row < 16; ++row) joined |= (host::text_font[0xC4][row] & 0x81) == 0x81;
  EXPECT_TRUE(joined);
}

TEST(Fonts, EveryPrintableCharacterHasAGlyph) {
  // From '!' to '~'; the space before them must be blank and is checked below.
  for (int code = 0x21; code < 0x7F; ++code) {
    EXPECT_GT(lit_pixels(host::text_font[code], 16), 0) << "text font " << code;
    EXPECT_GT(lit_pixels(host::rom_font[code], 8), 0) << "ROM font " << code;
  }
  EXPECT_EQ(lit_pixels(host::rom_font[0x20], 8), 0);
  EXPECT_EQ(lit_pixels(host::text_font[0xFF], 16), 0) << "0xFF is a no-break space";
  // Stops before 0xFF, the one blank in the upper half.
  for (int code = 0x80; code < 0xFF; ++code) EXPECT_GT(lit_pixels(host::text_font[code], 16), 0) << code;
}

TEST(Fonts, RomFontLettersHaveBitSevenLeftmost) {
  // An upper-case letter's left stroke sits in the left half of the cell.
  int left = 0, right = 0;
  // 0xF0 selects the left four pixels and 0x0F the right four. A mirrored font would turn the
  // comparison round.
  for (int row = 0; row < 8; ++row) {
    left += __builtin_popcount(host::rom_font['L'][row] & 0xF0);
    right += __builtin_popcount(host::rom_font['L'][row] & 0x0F);
  }
  EXPECT_GT(left, right);
}

// Samples from letters, control codes, line graphics, blocks and Greek, with 0x01 and 0x7F mapping
// to pictures and not to control characters.
TEST(Cp437, CodesMapToTheCharactersTheyShow) {
  struct Case {
    uint8_t code;
    char32_t unicode;
  };
  const Case cases[] = {{0x41, U'A'},      {0x7E, U'~'},      {0x01, U'\u263A'}, {0x7F, U'\u2302'},
                        {0x80, U'\u00C7'}, {0xAC, U'\u00BC'}, {0xB0, U'\u2591'}, {0xB2, U'\u2593'},
                        {0xB7, U'\u2556'}, {0xC4, U'\u2500'}, {0xD6, U'\u2553'}, {0xDB, U'\u2588'},
                        {0xDC, U'\u2584'}, {0xDF, U'\u2580'}, {0xE0, U'\u03B1'}, {0xE6, U'\u00B5'},
                        {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'}};
  for (const Case& c : cases) EXPECT_EQ(host::cp437_to_unicode(c.code), c.unicode) << std::hex << int(c.code);
}

}  // namespace
