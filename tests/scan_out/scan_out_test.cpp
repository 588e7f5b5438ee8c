/*
 * Puts registers, page bytes and colour entries into an adapter by hand, draws it with scan_out
 * and compares single pixels with the colours expected there. Most expected text colours are
 * looked up in the same adapter, so those checks tell which colour number a pixel shows, while
 * literal values pin down the widening of six-bit components. The second argument of scan_out sets
 * the blink phase, so drawing one adapter with different counts shows the cursor or blinking text
 * come and go. The last test draws one state as RGB and as indices and requires both pictures to
 * agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/pc/adapter.hpp"
#include "host/scan_out/scan_out.hpp"

namespace {

using host::Adapter;
using host::RgbPicture;

// Rows lie one after another without padding, so in a 720-wide picture (9, 32) is element 32 * 720
// + 9 = 23049.
uint32_t pixel(const RgbPicture& picture, unsigned x, unsigned y) { return picture.pixels[y * picture.width + x]; }

// Looks the colour up at the moment of the call, so a change to the adapter's colour table between
// drawing and comparing would change the expectation too.
uint32_t colour_of(const Adapter& adapter, uint8_t text_colour) {
  return host::rgb_of(adapter.text_colour(text_colour));
}

// The widening is bit replication: the six bits, then their top two again.
TEST(ScanOut, WideningIsBitReplicationWithExactValues) {
  EXPECT_EQ(host::widen_component(0), 0);
  // 21 is 010101 in binary: shifted left by two it gives 84, and its top two bits add 1, hence 85.
  // In the same way 42 gives 168 + 2 = 170.
  EXPECT_EQ(host::widen_component(21), 85);
  EXPECT_EQ(host::widen_component(42), 170);
  EXPECT_EQ(host::rgb_of(DacColor{63, 21, 0}), 0xFF5500u);
  EXPECT_EQ(host::widen_component(63), 255);
  for (int value = 0; value < 64; ++value) {
    // Replication only approximates the true scaling by 255/63, so a difference of up to one step
    // is allowed.
    double exact = value * 255.0 / 63.0;
    EXPECT_LE(std::fabs(host::widen_component(static_cast<uint8_t>(value)) - exact), 1.0) << value;
    if (value > 0) {
      // Strictly rising values mean that no two of the 64 levels fall together.
      EXPECT_GT(host::widen_component(static_cast<uint8_t>(value)), host::widen_component(static_cast<uint8_t>(value - 1)));
    }
  }
  EXPECT_EQ(host::widen_component(0x40 | 63), 255) << "only the low six bits count";
}

TEST(ScanOut, TextCellsAreNineBySixteenWithTheNinthColumnRule) {
  struct Case {
    uint8_t code;
    bool ninth_column_lit;
  };
  // Full-width glyphs: the ninth column repeats the eighth only for C0h-DFh.
  const Case cases[] = {{0xDB, true}, {0xC4, true}, {0xCD, true}, {0xDF, true}, {0xB2, false}, {0xB1, false}};
  // Attribute 0x1E is colour 14 on colour 1. The cell at column 1, row 2 starts at x = 1 * 9 and y
  // = 2 * 16, which gives left and top below.
  for (const Case& c : cases) {
    Adapter adapter;
    adapter.cursor_start = 0x20;  // no cursor in the way
    adapter.character_at(1, 2) = c.code;
    adapter.attribute_at(1, 2) = 0x1E;
    RgbPicture picture;
    host::scan_out(adapter, 0, picture);
    ASSERT_EQ(picture.width, 720);
    ASSERT_EQ(picture.height, 400);
    const unsigned left = 9, top = 32;
    // Each flag gathers one statement over all sixteen scan lines. eighth_lit guards the other
    // two: if the glyph never lit its eighth column, a ninth column of plain background would
    // satisfy both and prove nothing.
    bool eighth_lit = false, ninth_follows = true, ninth_background = true;
    for (unsigned y = top; y < top + 16; ++y) {
      bool eighth = pixel(picture, left + 7, y) == colour_of(adapter, 14);
      uint32_t ninth = pixel(picture, left + 8, y);
      eighth_lit |= eighth;
      ninth_follows &= ninth == (eighth ? colour_of(adapter, 14) : colour_of(adapter, 1));
      ninth_background &= ninth == colour_of(adapter, 1);
    }
    EXPECT_TRUE(eighth_lit) << std::hex << int(c.code);
    if (c.ninth_column_lit)
      EXPECT_TRUE(ninth_follows) << std::hex << int(c.code);
    else
      EXPECT_TRUE(ninth_background) << std::hex << int(c.code);
  }
}

TEST(ScanOut, FullBlockFillsItsCellAndTheNeighboursKeepTheirBackground) {
  Adapter adapter;
  adapter.cursor_start = 0x20;
  adapter.character_at(0, 0) = 0xDB;
  adapter.attribute_at(0, 0) = 0x0C;
  RgbPicture picture;
  host::scan_out(adapter, 0, picture);
  for (unsigned y = 0; y < 16; ++y)
    for (unsigned x = 0; x < 9; ++x) ASSERT_EQ(pixel(picture, x, y), colour_of(adapter, 12)) << x << "," << y;
  // (9, 0) is the first pixel of the cell to the right and (0, 16) the first of the cell below, so
  // a block drawn too wide or too tall shows up here.
  EXPECT_EQ(pixel(picture, 9, 0), colour_of(adapter, 0));
  EXPECT_EQ(pixel(picture, 0, 16), colour_of(adapter, 0));
}

TEST(ScanOut, TextColoursGoThroughTheAttributePalette) {
  Adapter adapter;
  adapter.cursor_start = 0x20;
  adapter.character_at(0, 0) = 0x20;
  adapter.attribute_at(0, 0) = 0x60;  // background colour 6
  RgbPicture before, after;
  host::scan_out(adapter, 0, before);
  // A text colour number is not a DAC index: the attribute palette sends colour 6 to entry 20.
  // Changing entry 6 must therefore leave the cell alone, and changing entry 20 must turn it
  // green.
  adapter.dac[6] = {63, 0, 0};
  host::scan_out(adapter, 0, after);
  EXPECT_EQ(pixel(after, 0, 0), pixel(before, 0, 0)) << "entry 6 is not what colour 6 shows";
  adapter.dac[20] = {0, 63, 0};
  host::scan_out(adapter, 0, after);
  EXPECT_EQ(pixel(after, 0, 0), 0x00FF00u);
  adapter.dac[0] = {0, 0, 63};
  host::scan_out(adapter, 0, after);
  EXPECT_EQ(pixel(after, 100, 100), 0x0000FFu) << "every blank cell shows entry 0";
}

TEST(ScanOut, CursorBlinksAndStaysHiddenWhenItsShapeIsOff) {
  Adapter adapter;
  adapter.cursor_column = 3;
  adapter.cursor_row = 4;
  // x is the third pixel of column 3, and line is the cursor's first scan line within row 4, which
  // begins at y = 64.
  const unsigned x = 3 * 9 + 2, line = 4 * 16 + host::default_cursor_start;
  RgbPicture picture;
  host::scan_out(adapter, 0, picture);
  EXPECT_EQ(pixel(picture, x, line), colour_of(adapter, 7)) << "drawn in the first half of its period";
  EXPECT_EQ(pixel(picture, x, line - 1), colour_of(adapter, 0)) << "only its scan lines";
  // The cursor is drawn at count 0 and gone at count 8; blinking text, tested below, is still at
  // count 0 and gone at 16.
  host::scan_out(adapter, 8, picture);
  EXPECT_EQ(pixel(picture, x, line), colour_of(adapter, 0)) << "gone in the second half";
  adapter.cursor_start = 0x20;
  host::scan_out(adapter, 0, picture);
  EXPECT_EQ(pixel(picture, x, line), colour_of(adapter, 0)) << "hidden";
}

TEST(ScanOut, BlinkBitHidesTheForegroundHalfTheTimeAndNeverBrightensTheBackground) {
  Adapter adapter;
  adapter.cursor_start = 0x20;
  adapter.character_at(0, 0) = 0xDB;
  // 0x9E has bit 7 set, then background 1 and foreground 14. Were bit 7 taken as brightness, the
  // background would be colour 9, and the second check would fail.
  adapter.attribute_at(0, 0) = 0x9E;  // blinking yellow on blue
  RgbPicture picture;
  host::scan_out(adapter, 0, picture);
  EXPECT_EQ(pixel(picture, 4, 4), colour_of(adapter, 14));
  host::scan_out(adapter, 16, picture);
  EXPECT_EQ(pixel(picture, 4, 4), colour_of(adapter, 1));
}

TEST(ScanOut, GraphicsPixelsAreTheirDacEntries) {
  Adapter adapter;
  adapter.set_mode(graphics_mode_320x200);
  adapter.dac[200] = {63, 32, 1};
  // The last byte of the 320x200 picture, index 63999; together with byte 0 it catches a wrong row
  // length or a shifted start.
  adapter.graphics_page[199 * 320 + 319] = 200;
  adapter.graphics_page[0] = 200;
  RgbPicture picture;
  host::scan_out(adapter, 0, picture);
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  // 32 widens to 128 + 2 = 130 and 1 to 4, so the expected colour is 0xFF8204. Three different
  // components reveal a swapped channel.
  const uint32_t expected = 0xFF0000u | uint32_t(host::widen_component(32)) << 8 | host::widen_component(1);
  EXPECT_EQ(pixel(picture, 319, 199), expected);
  EXPECT_EQ(pixel(picture, 0, 0), expected);
  EXPECT_EQ(pixel(picture, 1, 0), 0u) << "entry 0 is black after the mode set";
}

TEST(ScanOut, IndexedPictureNamesTheSameColoursAsTheRgbOne) {
  for (uint8_t mode : {text_mode_80x25, graphics_mode_320x200}) {
    Adapter adapter;
    adapter.set_mode(mode);
    // Odd multipliers run through all 256 byte values before they repeat, so the pages hold a wide
    // mix of characters, attributes and colour indices.
    for (unsigned i = 0; i < text_page_bytes; ++i) adapter.text_page[i] = static_cast<uint8_t>(i * 37 + 11);
    for (unsigned i = 0; i < graphics_page_bytes; ++i) adapter.graphics_page[i] = static_cast<uint8_t>(i * 7);
    adapter.dac[3] = {10, 20, 30};
    RgbPicture rgb;
    host::IndexedPicture indexed;
    // Both calls need the same count, or cursor and blinking text could be in different phases in
    // the two pictures.
    host::scan_out(adapter, 5, rgb);
    host::scan_out_indexed(adapter, 5, indexed);
    ASSERT_EQ(indexed.width, rgb.width);
    ASSERT_EQ(indexed.height, rgb.height);
    EXPECT_EQ(indexed.colours, mode == graphics_mode_320x200 ? 256 : 16);
    // Mismatches are counted and checked once, since a text picture alone has 288000 pixels that
    // could each report a failure.
    size_t wrong = 0;
    for (size_t i = 0; i < rgb.pixels.size(); ++i) {
      const auto& entry = indexed.palette[indexed.pixels[i]];
      uint32_t colour = uint32_t(entry[0]) << 16 | uint32_t(entry[1]) << 8 | entry[2];
      wrong += colour != rgb.pixels[i];
    }
    EXPECT_EQ(wrong, 0u) << "mode " << int(mode);
  }
}

}  // namespace
