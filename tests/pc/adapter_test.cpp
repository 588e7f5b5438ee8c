/*
 * Sets adapter fields directly, then checks what a mode set resets or keeps and which DAC entry
 * colours a text character. A text colour goes through two tables: the attribute palette picks an
 * entry, and the DAC gives that entry's colour.
 */
#include <gtest/gtest.h>

#include "host/pc/adapter.hpp"

namespace {

using host::Adapter;

bool same(DacColor a, DacColor b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

TEST(Adapter, TextModeSetGivesBlanksCursorAndDefaultColours) {
  Adapter a;
  a.text_page[0] = 'X';
  a.dac[7] = {1, 2, 3};
  a.dac[100] = {9, 9, 9};
  a.cursor_column = 40;
  // A start line past the end line hides the cursor, so the mode set has to restore its shape too.
  a.cursor_start = 1;
  a.cursor_end = 0;
  a.set_mode(0x03);
  // The page has 80 x 25 = 2000 cells of two bytes, the character and then its attribute.
  for (unsigned cell = 0; cell < 2000; ++cell) {
    ASSERT_EQ(a.text_page[2 * cell], 0x20);
    ASSERT_EQ(a.text_page[2 * cell + 1], 0x07);
  }
  EXPECT_EQ(a.cursor_column, 0);
  EXPECT_EQ(a.cursor_row, 0);
  EXPECT_TRUE(a.cursor_shown());
  EXPECT_TRUE(same(a.dac[7], {42, 42, 42}));
  EXPECT_TRUE(same(a.dac[100], {9, 9, 9})) << "a text mode set reloads entries 0-63 only";
}

// Bits 0 to 2 add 42 to blue, green and red, and bits 3 to 5 add 21 to the same three. Entry 20 is
// 16 + 4: green 21 and red 42.
TEST(Adapter, DefaultColoursFollowTheEntryBits) {
  struct Case {
    uint8_t entry;
    DacColor colour;
  } cases[] = {{0, {0, 0, 0}},    {1, {0, 0, 42}},   {6, {42, 42, 0}},  {7, {42, 42, 42}}, {20, {42, 21, 0}},
               {56, {21, 21, 21}}, {57, {21, 21, 63}}, {62, {63, 63, 21}}, {63, {63, 63, 63}}};
  for (const Case& c : cases) EXPECT_TRUE(same(host::ega_default_colour(c.entry), c.colour)) << int(c.entry);
}

TEST(Adapter, TextColoursGoThroughTheAttributePalette) {
  Adapter a;
  const uint8_t expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (unsigned colour = 0; colour < 16; ++colour) EXPECT_EQ(a.attribute_palette[colour], expected[colour]);
  a.dac[6] = {63, 0, 0};
  EXPECT_TRUE(same(a.text_colour(6), {42, 21, 0})) << "entry 6 colours no text colour";
  a.dac[20] = {0, 63, 0};
  EXPECT_TRUE(same(a.text_colour(6), {0, 63, 0})) << "entry 20 colours text colour 6";
}

TEST(Adapter, GraphicsModeSetClearsThePageWithEntryZeroBlack) {
  Adapter a;
  a.graphics_page[123] = 9;
  a.dac[0] = {5, 5, 5};
  a.set_mode(0x13);
  EXPECT_TRUE(a.graphics());
  for (uint8_t pixel : a.graphics_page) ASSERT_EQ(pixel, 0);
  EXPECT_TRUE(same(a.dac[0], {0, 0, 0}));
  // DAC components have six bits, so 63 is the highest.
  for (const DacColor& c : a.dac) ASSERT_TRUE(c.red < 64 && c.green < 64 && c.blue < 64);
}

}  // namespace
