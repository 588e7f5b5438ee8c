/*
 * Cells of an Adapter are filled by hand, then the number of rows worth keeping and the escape
 * text printed for them are checked. The row count decides how many lines the text has, so the
 * cursor's row matters even where nothing is written.
 */
#include <gtest/gtest.h>

#include "host/terminal/last_screen.hpp"

namespace {

using namespace host::terminal;
using host::Adapter;

// The column is not wrapped, so the text has to fit in its row.
void write(Adapter& adapter, unsigned column, unsigned row, const char* text, uint8_t attribute) {
  for (; *text != 0; ++text, ++column) {
    adapter.character_at(column, row) = static_cast<uint8_t>(*text);
    adapter.attribute_at(column, row) = attribute;
  }
}

TEST(LastScreen, RowsDownToTheLastShownOrTheCursor) {
  Adapter adapter;
  EXPECT_EQ(last_screen_rows(adapter), 1u) << "an empty screen: the cursor's row";
  write(adapter, 0, 3, "x", 0x07);
  EXPECT_EQ(last_screen_rows(adapter), 4u);
  adapter.cursor_row = 6;
  EXPECT_EQ(last_screen_rows(adapter), 7u);
  adapter.attribute_at(10, 20) = 0x10;  // a blank on a blue background shows
  EXPECT_EQ(last_screen_rows(adapter), 21u);
  adapter.cursor_row = 24;
  EXPECT_EQ(last_screen_rows(adapter), 25u);
}

TEST(LastScreen, PrintedInColourEachRowEndingInAResetAndALineBreak) {
  Adapter adapter;
  write(adapter, 0, 0, "Hi", 0x09);
  // Only the foreground changes from 0x09 to 0x0F, so a bare 97 is expected, without the
  // background again.
  write(adapter, 2, 0, "!", 0x0F);
  adapter.cursor_row = 1;
  std::string text = last_screen_text(adapter, ColourDepth::basic16, 80);
  // Blanks need no foreground, so the rest of the row goes without a colour code.
  std::string expected = "\x1b[0;94;40mHi\x1b[97m!" + std::string(77, ' ') + "\x1b[0m\r\n" + "\x1b[40m" +
                         std::string(80, ' ') + "\x1b[0m\r\n";
  EXPECT_EQ(text, expected);
}

TEST(LastScreen, NarrowTerminalGetsTheLeftPartOfEachRow) {
  Adapter adapter;
  write(adapter, 0, 0, "0123456789", 0x07);
  std::string text = last_screen_text(adapter, ColourDepth::truecolour, 4);
  // One line only, as the cursor is still in row 0. Black is sent as palette entry 16 even in
  // truecolour.
  EXPECT_EQ(text, "\x1b[0;38;2;170;170;170;48;5;16m0123\x1b[0m\r\n");
}

}  // namespace
