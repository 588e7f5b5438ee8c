// Picture B: coloured block art whose attributes decide which parts follow the fades.

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "picture_file.hpp"

namespace {

using art_test::PictureFile;

class VuskPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    picture = art_test::load_picture("vusk");
    // The cell lookups do not check their index, so the tests may only run on a full screen of 80
    // x 25 cells at two bytes each.
    ASSERT_EQ(picture.bytes.size(), 4000u);
  }
  PictureFile picture;
};

constexpr uint8_t light_shade = 0xB0;
constexpr uint8_t dark_shade = 0xB2;

TEST_F(VuskPicture, UsesOnlyTheAttributesWhoseFadesAreKnown) {
  // All of these are below 0x80, so a cell with the blink bit set fails here too.
  const std::set<uint8_t> known = {0x0F, 0x0E, 0x09, 0x07, 0x6E, 0x7E, 0x39, 0x03, 0x79, 0x3E, 0x01, 0x19, 0x7F};
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      EXPECT_TRUE(known.count(picture.attribute(column, row)))
          << "column " << column << ", row " << row << ": 0x" << std::hex << int(picture.attribute(column, row));
}

TEST_F(VuskPicture, RowsEighteenToTwentyFiveAreBlankWhiteOnBlack) {
  for (int row = 18; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(picture.character(column, row), ' ') << "column " << column << ", row " << row;
      ASSERT_EQ(picture.attribute(column, row), 0x0F) << "column " << column << ", row " << row;
    }
}

// Each part of the picture is recognised by its attributes and must stay in its area.
TEST_F(VuskPicture, DrawingAndLogoKeepToTheirAreas) {
  struct Area {
    const char* part;
    std::set<uint8_t> attributes;
    int first_column, last_column, first_row, last_row;
  };
  // Two attributes belong to two parts each, and such a cell must lie inside both areas. 0x3E is
  // in the drawing and the band, which leaves columns 2 to 33 of row 12; 0x19 is in the logo and
  // the band, which leaves columns 28 to 75 of row 12.
  const Area areas[] = {
      {"drawing", {0x0E, 0x6E, 0x7E, 0x3E, 0x7F}, 2, 33, 1, 17},
      {"logo", {0x09, 0x39, 0x79, 0x19}, 28, 79, 4, 17},
      {"band", {0x03, 0x3E, 0x19}, 1, 75, 12, 12},
  };
  for (const Area& area : areas) {
    int cells = 0;
    // The whole screen is searched, not just the area, since a stray cell can only be found
    // outside it.
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        if (!area.attributes.count(picture.attribute(column, row))) continue;
        ++cells;
        bool inside = column >= area.first_column && column <= area.last_column && row >= area.first_row && row <= area.last_row;
        EXPECT_TRUE(inside) << area.part << " at column " << column << ", row " << row;
      }
    // Without any matching cell the checks above would pass unused, so an absent part needs its
    // own failure.
    EXPECT_GT(cells, 0) << area.part << " is missing";
  }
}

TEST_F(VuskPicture, DrawnWithBlocksShadesAndSmallSquares) {
  const std::set<uint8_t> blocks = {' ', 0xDB, 0xDC, 0xDF, 0xDD, 0xDE, light_shade, dark_shade, 0xFE};
  for (int row = 1; row <= 17; ++row)
    for (int column = 1; column <= 80; ++column) {
      // These cells hold letters and punctuation, which the block set would reject.
      if (row == 7 || (row == 14 && column >= 31 && column <= 34)) continue;  // the name and the tag
      EXPECT_TRUE(blocks.count(picture.character(column, row))) << "column " << column << ", row " << row;
    }
}

TEST_F(VuskPicture, BoardNameOnRowSevenOneColumnApart) {
  for (int column = 45; column <= 67; ++column) {
    uint8_t c = picture.character(column, 7);
    // Letters stand on columns 45, 47 and so on to 67, twelve in all, with a blank between
    // neighbours.
    if ((column - 45) % 2 == 0) {
      EXPECT_TRUE(islower(c)) << "column " << column;
      // The first letter alone is bright white; the other eleven are light grey.
      EXPECT_EQ(picture.attribute(column, 7), column == 45 ? 0x0F : 0x07) << "column " << column;
    } else {
      EXPECT_EQ(c, ' ') << "column " << column;
    }
  }
  // Blanks on both sides show that the name neither starts earlier nor runs on past column 67.
  for (int column : {44, 68}) EXPECT_EQ(picture.character(column, 7), ' ') << "column " << column;
}

TEST_F(VuskPicture, TagOnRowFourteen) {
  std::string tag = picture.text(14, 31, 34);
  // The casts matter because islower is undefined for a negative char, which a code of 0x80 or
  // above may become.
  EXPECT_TRUE(islower(static_cast<unsigned char>(tag[0])) && islower(static_cast<unsigned char>(tag[1]))) << tag;
  EXPECT_EQ(tag.substr(2), "!?");
  for (int column = 31; column <= 34; ++column) EXPECT_EQ(picture.attribute(column, 14), 0x07) << "column " << column;
  EXPECT_EQ(picture.character(30, 14), ' ');
  EXPECT_EQ(picture.character(35, 14), ' ');
}

TEST_F(VuskPicture, RowTwelveIsABrokenLineOfCyanLightShadesWithDarkShadesThroughThePicture) {
  int light_shades = 0, runs = 0;
  bool in_run = false;
  for (int column = 1; column <= 80; ++column) {
    uint8_t c = picture.character(column, 12), a = picture.attribute(column, 12);
    if (a == 0x03) {
      EXPECT_TRUE(c == light_shade || c == ' ') << "column " << column;
    }
    if (a == 0x19 || a == 0x3E) {
      EXPECT_EQ(c, dark_shade) << "column " << column;
    }
    bool shade = c == light_shade && a == 0x03;
    if (shade) ++light_shades;
    // A run is counted at its first cell only, and any cell that is not a cyan light shade ends
    // it. Two shades, a blank and one more shade give three light shades in two runs.
    if (shade && !in_run) ++runs;
    in_run = shade;
  }
  EXPECT_GE(light_shades, 10);
  EXPECT_GE(runs, 5) << "the line is not broken";
  int blue_backed = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (int column = 1; column <= 80; ++column) blue_backed += picture.attribute(column, 12) == 0x19;
  EXPECT_GT(blue_backed, 0) << "the logo has no blue-backed shading on row 12";
}

}  // namespace
