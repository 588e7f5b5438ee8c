// The built zendok program, run as a user runs it: headless, with a fixed clock and a key
// script, capturing a PNG per retrace. Every picture must be, pixel for pixel and colour
// for colour, the frame the fire model draws.

#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "fire_model.hpp"
#include "host/pc/retrace_timing.hpp"
#include "intro_run.hpp"

extern char** environ;

namespace {

struct Png {
  unsigned width = 0, height = 0;
  std::vector<std::array<uint8_t, 3>> palette;
  std::vector<uint8_t> pixels;  // palette indices, row by row
};

// Reads an 8-bit palette PNG; false on anything else.
bool read_png(const std::string& path, Png& out) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
  if (indexed) {
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    out.palette.clear();
    for (int i = 0; i < count; ++i) out.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (unsigned y = 0; y < out.height; ++y) rows.push_back(out.pixels.data() + static_cast<size_t>(y) * out.width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(file);
  return indexed;
}

// Runs the program with only the given environment; its exit code, or -1.
int run_program(const std::vector<std::string>& environment) {
  std::vector<char*> envp;
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(ZENDOK_PROGRAM), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, ZENDOK_PROGRAM, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The DAC's 6-bit components as a capture shows them.
uint8_t widened(uint8_t six_bits) { return static_cast<uint8_t>(six_bits << 2 | six_bits >> 4); }

class ZendokProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zendok-capture-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
};

TEST_F(ZendokProgram, CapturesExactlyTheFramesTheFireRulesDraw) {
  const uint64_t key_down = 1'000'000'000;
  const uint64_t key_up = 1'500'000'000;
  int exit_code = run_program({"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=21:47:05.33",
                               "ZENDOK_KEYS=1s:space:down,1500ms:space:up",
                               "ZENDOK_CAPTURE=" + folder_ + "/"});
  ASSERT_EQ(exit_code, 0);

  // The loop looks at the port right after each frame's copy, which follows the end of that
  // frame's retrace; the first look at or after the key going down ends it.
  int frames = 1;
  while (host::retrace_end_ns(frames) < key_down) ++frames;

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // The last frame stays up until the key is let go; the program then exits before the
  // retrace that would show the credits.
  ASSERT_EQ(names.size(), host::retraces_begun_by(key_up));
  ASSERT_GT(names.size(), size_t(frames) + 30);

  fire_model::Mask mask;
  fire_test::run_headless([&] { mask = fire_model::logo_mask("Zendok"); });
  fire_model::Field field;
  fire_model::Random random{fire_model::clock_seed(21, 47, 5, 33)};
  std::vector<uint8_t> expected(fire_model::width * fire_model::height, 0);  // before the first frame: black

  int shown = 0;  // the frame the expected picture holds
  for (size_t i = 0; i < names.size(); ++i) {
    uint64_t retrace = i + 1;
    char name[32];
    snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(retrace));
    ASSERT_EQ(names[i], name);

    // Frame k is copied as retrace k ends, so retrace k + 1 is the first to show it.
    while (shown < frames && uint64_t(shown) + 1 < retrace) {
      fire_model::advance(field, random);
      expected = fire_model::picture(field, mask);
      ++shown;
    }

    Png png;
    ASSERT_TRUE(read_png(folder_ + "/" + name, png)) << name;
    ASSERT_EQ(png.width, 320u) << name;
    ASSERT_EQ(png.height, 200u) << name;
    ASSERT_EQ(png.palette.size(), 256u) << name;
    for (int entry = 0; entry < 256; ++entry) {
      auto colour = fire_model::palette_entry(entry);
      std::array<uint8_t, 3> want{widened(colour[0]), widened(colour[1]), widened(colour[2])};
      ASSERT_EQ(png.palette[entry], want) << name << " entry " << entry;
    }
    for (int p = 0; p < fire_model::width * fire_model::height; ++p)
      ASSERT_EQ(png.pixels[p], expected[p]) << name << " (frame " << shown << ") pixel " << p % 320 << "," << p / 320;
  }
  EXPECT_EQ(shown, frames);
}

}  // namespace
