// The picture sources and the tool that compiles them into the stored 4000-byte files.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "art_source.hpp"
#include "picture_file.hpp"

namespace {

class StoredPicture : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredPicture, IsWhatTheToolMakesFromItsSource) {
  art_test::PictureFile stored = art_test::load_picture(GetParam());
  // Checked before the comparison: std::equal is given no end for the stored bytes, so a shorter
  // file would be read past its end.
  ASSERT_EQ(stored.bytes.size(), 4000u);
  art::Picture compiled;
  std::string error;
  ASSERT_TRUE(art::compile_picture(art_test::load_source(GetParam()), compiled, error)) << error;
  EXPECT_TRUE(std::equal(compiled.begin(), compiled.end(), stored.bytes.begin()))
      << GetParam() << ".bin is out of date: compile " << GetParam() << ".art again";
}

TEST_P(StoredPicture, NeverSetsTheBlinkBit) {
  art_test::PictureFile stored = art_test::load_picture(GetParam());
  ASSERT_EQ(stored.bytes.size(), 4000u);
  // The first offending cell ends the test, so a bad picture gives one message and not up to 2000.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(stored.attribute(column, row) & 0x80, 0) << "column " << column << ", row " << row;
}

// Each name selects both a stored picture and its source; a picture is checked only if it is
// listed here.
INSTANTIATE_TEST_SUITE_P(Pictures, StoredPicture, ::testing::Values("lumora", "vusk"));

// A source of blanks in attribute W, with `change` applied to its lines before joining them.
std::string source_with(const std::function<void(std::vector<std::string>&)>& change) {
  std::vector<std::string> lines = {"# test", "attribute W 0F", "attribute R 4E", "characters"};
  for (int i = 0; i < 25; ++i) lines.push_back("|" + std::string(80, ' ') + "|");
  lines.push_back("attributes");
  for (int i = 0; i < 25; ++i) lines.push_back("|" + std::string(80, 'W') + "|");
  // The change may add or remove whole lines as well as edit them, since joining comes last.
  change(lines);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

constexpr size_t first_character_line = 4;   // index in the lines
constexpr size_t first_attribute_line = 30;

TEST(ArtSource, GlyphsBecomeTheirCodePageCodesCellByCellRowByRow) {
  std::string source = source_with([](std::vector<std::string>& lines) {
    // A glyph takes several bytes in UTF-8 but is one cell: two glyphs and 78 blanks make the 80
    // cells between the bars.
    lines[first_character_line] = "|█" + std::string(78, ' ') + "·|";
    lines[first_character_line + 24] = "|" + std::string(79, ' ') + "▓|";
    lines[first_attribute_line + 24] = "|" + std::string(79, 'W') + "R|";
  });
  art::Picture picture;
  std::string error;
  ASSERT_TRUE(art::compile_picture(source, picture, error)) << error;
  // Counted from 1, cell (column, row) starts at byte 2 * (80 * (row - 1) + column - 1), its
  // attribute one byte later: column 80, row 25 gives 2 * 1999 = 3998.
  EXPECT_EQ(picture[0], 0xDB);
  EXPECT_EQ(picture[1], 0x0F);
  EXPECT_EQ(picture[158], 0xFA);  // column 80, row 1
  EXPECT_EQ(picture[2], 0x20);
  EXPECT_EQ(picture[3998], 0xB2);  // column 80, row 25
  EXPECT_EQ(picture[3999], 0x4E);
}

TEST(ArtSource, FaultsNameTheirPlace) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> change;
    const char* error_part;
  };
  // Each case spoils one thing in an otherwise good source. The line without a closing bar keeps
  // its usual 82 characters, so length alone does not give it away. In a grid line the opening bar
  // is index 0, so string index 5 is column 5. The broken UTF-8 is a three-byte sequence cut after
  // two.
  const Case cases[] = {
      {"short grid line", [](auto& l) { l[first_character_line + 2] = "|" + std::string(79, ' ') + "|"; }, "line 7: a grid line is 80 cells"},
      {"no closing bar", [](auto& l) { l[first_attribute_line] = "|" + std::string(81, 'W'); }, "line 31: a grid line"},
      {"unknown letter", [](auto& l) { l[first_attribute_line + 1][5] = 'Q'; }, "row 2, column 5: no attribute"},
      {"not code page 437", [](auto& l) { l[first_character_line + 3] = "|€" + std::string(79, ' ') + "|"; }, "row 4, column 1: the character"},
      {"bad attribute value", [](auto& l) { l[1] = "attribute W 0G"; }, "line 2: expected"},
      {"letter given twice", [](auto& l) { l[2] = "attribute W 4E"; }, "line 3: letter W given twice"},
      {"a grid line missing", [](auto& l) { l.erase(l.begin() + first_character_line); }, "the characters grid has 24 lines"},
      {"a grid line too many", [](auto& l) { l.push_back(l.back()); }, "more than 25 grid lines"},
      {"broken UTF-8", [](auto& l) { l[first_character_line] = "|\xE2\x96" + std::string(79, ' ') + "|"; }, "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    art::Picture picture;
    std::string error;
    EXPECT_FALSE(art::compile_picture(source_with(c.change), picture, error)) << c.what;
    // Only part of the message is matched, so the wording around it can change; the place it names
    // cannot.
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.what << ": " << error;
    // An error has to stay on one line, with no line break even at its end.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
  }
}

}  // namespace
