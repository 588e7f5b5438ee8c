// Picture A: white line art on black, so that it vanishes into the backdrop at white.

#include <gtest/gtest.h>

#include <cctype>

#include "picture_file.hpp"

namespace {

using art_test::PictureFile;

// Each test gets its own freshly loaded picture, so no test depends on another having run first.
class LumoraPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    picture = art_test::load_picture("lumora");
    // 80 columns by 25 rows at two bytes a cell make 4000. The cell lookups index the vector
    // unchecked, so a missing or short file has to stop here: a fatal failure in SetUp keeps the
    // test body from running.
    ASSERT_EQ(picture.bytes.size(), 4000u);
  }
  PictureFile picture;

  // First and last non-blank column of a row, or {0, 0}.
  std::pair<int, int> extent(int row) const {
    // Columns count from 1, which leaves 0 free to mean that nothing was found. A row whose only
    // mark is in column 5 gives {5, 5}.
    int first = 0, last = 0;
    for (int column = 1; column <= 80; ++column)
      if (picture.character(column, row) != ' ') {
        if (!first) first = column;
        last = column;
      }
    return {first, last};
  }
};

TEST_F(LumoraPicture, EveryCellIsWhiteOnBlack) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(picture.attribute(column, row), 0x0F) << "column " << column << ", row " << row;
}

TEST_F(LumoraPicture, RowsOutsideTheDrawingAndRemarkAreBlank) {
  // The list leaves out rows 3 to 15, the drawing, and row 18, the remark.
  for (int row : {1, 2, 16, 17, 19, 20, 21, 22, 23, 24, 25}) EXPECT_TRUE(picture.row_blank(row)) << "row " << row;
}

TEST_F(LumoraPicture, DrawingKeepsToColumnsOneToSeventyAndIsWidestOnRowEleven) {
  auto [first11, last11] = extent(11);
  for (int row = 3; row <= 15; ++row) {
    auto [first, last] = extent(row);
    ASSERT_NE(first, 0) << "row " << row << " of the drawing is empty";
    EXPECT_LE(last, 70) << "row " << row;
    // The comparison is strict, so a tie with row 11 fails; row 11 itself is skipped because it
    // would tie with itself.
    if (row != 11) {
      EXPECT_LT(last - first, last11 - first11) << "row " << row << " is as wide as row 11";
    }
  }
}

TEST_F(LumoraPicture, DrawingIsStrokesAndGraphicsCharacters) {
  // Letters belong only to the title (row 10) and the handle (row 15).
  for (int row = 3; row <= 15; ++row)
    for (int column = 1; column <= 80; ++column) {
      uint8_t c = picture.character(column, row);
      // Digits and capitals fail on every row, as do control codes below 0x20; lowercase passes on
      // the two lettered rows alone.
      bool allowed = c == ' ' || ispunct(c) || c >= 0x80 || ((row == 10 || row == 15) && islower(c));
      EXPECT_TRUE(allowed) << "column " << column << ", row " << row << ": 0x" << std::hex << int(c);
    }
}

TEST_F(LumoraPicture, RowTenCarriesTheTitleWithThreeLettersAsGraphics) {
  const std::string title = "lumora";
  int found = 0;
  // The bounds keep both framing cells on the row: start 2 looks at column 1, and start 74 looks
  // at column 80.
  for (int start = 2; start + 6 <= 80; ++start) {
    int graphics = 0;
    bool fits = true;
    for (int i = 0; i < 6; ++i) {
      uint8_t c = picture.character(start + i, 10);
      if (c >= 0x80)
        ++graphics;
      else if (c != title[i])
        fits = false;
    }
    bool framed = picture.character(start - 1, 10) == ' ' && picture.character(start + 6, 10) == ' ';
    if (fits && graphics == 3 && framed) found = start;
  }
  EXPECT_NE(found, 0) << "row 10: " << picture.text(10, 1, 80);
}

TEST_F(LumoraPicture, RowFifteenCarriesTheHandleInAFrameOfPunctuation) {
  std::string row = picture.text(15, 1, 80);
  size_t at = row.find("kestrovan");
  ASSERT_NE(at, std::string::npos) << row;
  size_t left = row.find_last_not_of(' ', at - 1);
  // The handle is nine characters long, so at + 9 is the first index behind it.
  size_t right = row.find_first_not_of(' ', at + 9);
  ASSERT_NE(left, std::string::npos);
  ASSERT_NE(right, std::string::npos);
  EXPECT_TRUE(ispunct(static_cast<unsigned char>(row[left])) && ispunct(static_cast<unsigned char>(row[right]))) << row;
}

TEST_F(LumoraPicture, RowEighteenHoldsTheRemarkInColumnsFiveToFortyTwo) {
  // The three ranges, 4 + 38 + 38 columns, cover the whole row, so a remark that is shifted or too
  // long fails as well.
  EXPECT_EQ(picture.text(18, 5, 42), "whoa! kinda went nutz on this wun!  ;)");
  EXPECT_EQ(picture.text(18, 1, 4), std::string(4, ' '));
  EXPECT_EQ(picture.text(18, 43, 80), std::string(38, ' '));
}

}  // namespace
