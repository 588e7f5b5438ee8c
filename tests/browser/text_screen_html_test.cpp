/*
 * Checks how a text screen becomes HTML, from the adapter's cells and colour tables to the exact
 * markup. Tests fill an adapter, render it, and split the result into rows at the newlines.
 * Neighbouring cells of the same colours are expected to share one span, so the comparisons fix
 * the grouping as well as the text.
 */
#include "host/browser/text_screen_html.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::Adapter;
using host::browser::text_screen_html;

std::vector<std::string> rows_of(const std::string& html) {
  std::vector<std::string> rows;
  size_t start = 0;
  // Every row has to end in a newline, the last one included. "a\nb\n" gives two rows and leaves
  // start at 4, the size; anything behind the final newline leaves start short of it.
  for (size_t end; (end = html.find('\n', start)) != std::string::npos; start = end + 1)
    rows.push_back(html.substr(start, end - start));
  EXPECT_EQ(start, html.size()) << "text after the last row";
  return rows;
}

// Column and row count from 0 here. Text does not wrap, so the caller has to keep it within the
// row.
void put(Adapter& adapter, unsigned column, unsigned row, const std::string& text, uint8_t attribute) {
  for (char c : text) {
    adapter.character_at(column, row) = static_cast<uint8_t>(c);
    adapter.attribute_at(column, row) = attribute;
    ++column;
  }
}

const std::string grey_on_black = "<span style=\"color:#aaaaaa;background:#000000\">";
const std::string blanks(size_t n) { return std::string(n, ' '); }

TEST(TextScreenHtml, TwentyFiveRowsOfEightyCellsInTheirColours) {
  Adapter adapter;  // a fresh text screen: blanks, light grey on black
  put(adapter, 0, 0, "tRUMEL", 0x01);
  put(adapter, 7, 0, "-", 0x0F);
  const std::vector<std::string> rows = rows_of(text_screen_html(adapter));
  ASSERT_EQ(rows.size(), 25u);
  // The four spans hold 6 + 1 + 1 + 72 cells, which make up the 80 of the row.
  EXPECT_EQ(rows[0],
            "<span style=\"color:#0000aa;background:#000000\">tRUMEL</span>" + grey_on_black + " </span>" +
                "<span style=\"color:#ffffff;background:#000000\">-</span>" + grey_on_black + blanks(72) + "</span>");
  for (unsigned row = 1; row < 25; ++row) EXPECT_EQ(rows[row], grey_on_black + blanks(80) + "</span>") << row;
}

TEST(TextScreenHtml, ColoursComeThroughTheAttributePaletteAndTheDac) {
  Adapter adapter;
  put(adapter, 0, 3, "x", 0x17);  // light grey on blue
  adapter.dac[7] = {21, 21, 63};  // text colour 7 is DAC entry 7
  // This colour must not show up: the palette change below sends background 1 to entry 9 instead.
  adapter.dac[1] = {63, 0, 1};
  adapter.attribute_palette[1] = 9;  // text colour 1 shows DAC entry 9
  adapter.dac[9] = {0, 32, 0};
  const std::vector<std::string> rows = rows_of(text_screen_html(adapter));
  ASSERT_EQ(rows.size(), 25u);
  // DAC levels of 0 to 63 are widened to 0 to 255: 21 becomes 0x55, 32 becomes 0x82 and 63 becomes
  // 0xff.
  EXPECT_TRUE(rows[3].starts_with("<span style=\"color:#5555ff;background:#008200\">x</span>")) << rows[3];
}

TEST(TextScreenHtml, BlinkingCellsShowTheirForegroundOverBitsFourToSix) {
  Adapter adapter;
  put(adapter, 0, 0, "B", 0xCE);  // blink, red background, yellow
  const std::vector<std::string> rows = rows_of(text_screen_html(adapter));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_TRUE(rows[0].starts_with("<span style=\"color:#ffff55;background:#aa0000\">B</span>")) << rows[0];
}

TEST(TextScreenHtml, CodePage437AsUnicodeWithMarkupEscaped) {
  const struct {
    uint8_t code;
    const char* shown;
  } cases[] = {
      {0xDB, "\u2588"}, {0xB0, "\u2591"}, {0xC4, "\u2500"}, {0xE6, "\u00B5"}, {0x01, "\u263A"}, {0x00, " "},
      {0xFF, "\u00A0"}, {'&', "&amp;"},   {'<', "&lt;"},    {'>', "&gt;"},    {'"', "\""},
  };
  for (const auto& c : cases) {
    Adapter adapter;
    adapter.character_at(0, 0) = c.code;
    const std::vector<std::string> rows = rows_of(text_screen_html(adapter));
    ASSERT_EQ(rows.size(), 25u);
    // However many bytes a character takes in the markup, it fills one cell, so 79 blanks follow.
    EXPECT_EQ(rows[0], grey_on_black + c.shown + blanks(79) + "</span>") << int(c.code);
  }
}

}  // namespace
