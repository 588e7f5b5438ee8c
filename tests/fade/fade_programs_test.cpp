// The built lumora and vusk, run headless as a user would, with a key script and a PNG
// capture of the last picture: each exits 0 and the capture shows its credits.

#include <gtest/gtest.h>
#include <stdio.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "credits_screen.hpp"
#include "png_file.hpp"

namespace {

// Runs a program with exactly these environment settings.
test_support::Finished run_program(const char* program, const std::vector<std::string>& environment) {
  return test_support::run({.arguments = {program}, .environment = environment, .only_this_environment = true});
}

struct ProgramCase {
  const char* name;
  const char* path;
  std::string first_line;
};

TEST(FadePrograms, RunHeadlessWithAKeyAndEndOnTheirCreditsInTheCapture) {
  const ProgramCase cases[] = {
      {"lumora", FADE_LUMORA_PROGRAM, "tHIS bE dONE fOR kESTROVAN oF zENDOK!"},
      {"vusk", FADE_VUSK_PROGRAM, "tHIS cHEEZY iNTRO fOR mY bORD wAS bROT tO yOU bY \"zENDOK\" pRODUKTSHUNS"},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string capture = testing::TempDir() + c.name + "_credits.png";
    remove(capture.c_str());
    test_support::Finished finished =
        run_program(c.path, {"ZENDOK_DISPLAY=headless", "ZENDOK_KEYS=2s:f5", "ZENDOK_CAPTURE=" + capture});
    ASSERT_EQ(finished.exit_code, 0) << finished.errors;

    std::string error;
    std::optional<test_support::PngFile> read = test_support::read_png(capture, &error);
    ASSERT_TRUE(read) << error;
    const test_support::PngFile& png = *read;
    remove(capture.c_str());
    ASSERT_TRUE(png.indexed);
    ASSERT_EQ(png.width, 720);
    ASSERT_EQ(png.height, 400);
    // The adapter's default colours are back: black, blue, light grey, white.
    ASSERT_GE(png.palette.size(), 16u);
    EXPECT_EQ(png.palette[0], (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(png.palette[1], (std::array<uint8_t, 3>{0, 0, 170}));
    EXPECT_EQ(png.palette[7], (std::array<uint8_t, 3>{170, 170, 170}));
    EXPECT_EQ(png.palette[15], (std::array<uint8_t, 3>{255, 255, 255}));

    // Each 9 x 16 cell shows its background colour, and its foreground colour where it
    // holds a glyph; the cursor cell may show the cursor or not, as the blink has it.
    const std::array<uint8_t, text_page_bytes> credits = fade_test::credits_screen(c.first_line, 0x07);
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        std::set<uint8_t> shown;
        for (int y = 16 * row; y < 16 * row + 16; ++y)
          for (int x = 9 * column; x < 9 * column + 9; ++x) shown.insert(png.indices[y * 720 + x]);
        const uint8_t character = credits[2 * (80 * row + column)];
        const uint8_t attribute = credits[2 * (80 * row + column) + 1];
        std::set<uint8_t> expected{uint8_t(attribute >> 4)};
        if (character != ' ') expected.insert(attribute & 15);
        if (row == 1 && column == 22 && shown.size() == 2) expected.insert(attribute & 15);
        ASSERT_EQ(shown, expected) << "column " << column + 1 << " row " << row + 1;
      }
    }
  }
}

}  // namespace
