// The built lumora and vusk, run headless as a user would, with a key script and a PNG
// capture of the last picture: each exits 0 and the capture shows its credits.

#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "credits_screen.hpp"

namespace {

// A decoded indexed PNG: one palette index per pixel.
struct Png {
  unsigned width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<std::array<uint8_t, 3>> palette;
};

bool read_png(const std::string& path, Png& png) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(reader);
  volatile bool ok = false;
  if (setjmp(png_jmpbuf(reader)) == 0) {
    png_init_io(reader, file);
    png_read_png(reader, info, PNG_TRANSFORM_PACKING, nullptr);
    if (png_get_color_type(reader, info) == PNG_COLOR_TYPE_PALETTE) {
      png.width = png_get_image_width(reader, info);
      png.height = png_get_image_height(reader, info);
      png_bytepp rows = png_get_rows(reader, info);
      for (unsigned y = 0; y < png.height; ++y) png.pixels.insert(png.pixels.end(), rows[y], rows[y] + png.width);
      png_colorp colours = nullptr;
      int count = 0;
      png_get_PLTE(reader, info, &colours, &count);
      for (int i = 0; i < count; ++i) png.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
      ok = true;
    }
  }
  png_destroy_read_struct(&reader, &info, nullptr);
  fclose(file);
  return ok;
}

// Runs a program with exactly these environment settings; its exit code, or -1.
int run_program(const char* program, std::vector<std::string> environment) {
  std::vector<char*> envp;
  for (std::string& setting : environment) envp.push_back(setting.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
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
    ASSERT_EQ(run_program(c.path, {"ZENDOK_DISPLAY=headless", "ZENDOK_KEYS=2s:f5", "ZENDOK_CAPTURE=" + capture}), 0);

    Png png;
    ASSERT_TRUE(read_png(capture, png)) << capture;
    remove(capture.c_str());
    ASSERT_EQ(png.width, 720u);
    ASSERT_EQ(png.height, 400u);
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
          for (int x = 9 * column; x < 9 * column + 9; ++x) shown.insert(png.pixels[y * 720 + x]);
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
