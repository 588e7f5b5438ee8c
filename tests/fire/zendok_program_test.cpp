// The built zendok program, run as a user runs it: headless, with a fixed clock and a key
// script, capturing a PNG per retrace. Every picture must be, pixel for pixel and colour
// for colour, the frame the fire model draws.

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "fire_model.hpp"
#include "host/pc/retrace_timing.hpp"
#include "intro_run.hpp"
#include "png_file.hpp"

namespace {

// Runs the program with only the given environment.
test_support::Finished run_program(const std::vector<std::string>& environment) {
  return test_support::run({.arguments = {ZENDOK_PROGRAM}, .environment = environment, .only_this_environment = true});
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
  test_support::Finished finished =
      run_program({"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=21:47:05.33", "ZENDOK_KEYS=1s:space:down,1500ms:space:up",
                   "ZENDOK_CAPTURE=" + folder_ + "/"});
  ASSERT_EQ(finished.exit_code, 0) << finished.errors;

  // The loop looks at the port right after each frame's copy, which follows the end of that
  // frame's retrace; the first look at or after the key going down ends it.
  int frames = 1;
  while (host::retrace_end_ns(frames) < key_down) ++frames;

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // The last frame stays up until the key is let go; the program then exits before the
  // retrace that shows the credits, which the capture holds for 2 s after the run.
  const size_t run = host::retraces_begun_by(key_up);
  ASSERT_GT(names.size(), run);
  ASSERT_GT(run, size_t(frames) + 30);
  names.resize(run);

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

    std::string error;
    std::optional<test_support::PngFile> read = test_support::read_png(folder_ + "/" + name, &error);
    ASSERT_TRUE(read && read->indexed) << error;
    const test_support::PngFile& png = *read;
    ASSERT_EQ(png.width, 320) << name;
    ASSERT_EQ(png.height, 200) << name;
    ASSERT_EQ(png.palette.size(), 256u) << name;
    for (int entry = 0; entry < 256; ++entry) {
      auto colour = fire_model::palette_entry(entry);
      std::array<uint8_t, 3> want{widened(colour[0]), widened(colour[1]), widened(colour[2])};
      ASSERT_EQ(png.palette[entry], want) << name << " entry " << entry;
    }
    for (int p = 0; p < fire_model::width * fire_model::height; ++p)
      ASSERT_EQ(png.indices[p], expected[p]) << name << " (frame " << shown << ") pixel " << p % 320 << "," << p / 320;
  }
  EXPECT_EQ(shown, frames);
}

// Pause at 1 s holds the fire in the keyboard BIOS: no operation of the program until space
// ends the pause at 3 s, while the retraces go on showing the last frame. Then the fire
// draws again, and space, which it sees at the port, stops it as any key does.
TEST_F(ZendokProgram, PauseHoldsTheFireUntilTheNextKey) {
  const std::string trace = folder_ + "/trace", frames = folder_ + "/frames";
  test_support::Finished finished =
      run_program({"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=21:47:05.33", "ZENDOK_KEYS=1s:pause,3s:space",
                   "ZENDOK_TRACE=" + trace, "ZENDOK_CAPTURE=" + frames + "/"});
  ASSERT_EQ(finished.exit_code, 0) << finished.errors;

  // E1 1D 45 arrive a millisecond apart: the hold begins with the third.
  const uint64_t held_from_us = 1'002'000, ended_at_us = 3'000'000;
  std::ifstream lines(trace);
  std::string line;
  uint64_t last_copy_before = 0, first_copy_after = 0;  // retraces of the frame copies
  int during = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    uint64_t retrace = 0, time_us = 0;
    std::string operation;
    ASSERT_TRUE(fields >> retrace >> time_us >> operation) << line;
    if (time_us > held_from_us && time_us < ended_at_us) {
      ADD_FAILURE_AT(__FILE__, __LINE__) << "the program ran while paused: " << line;
      if (++during > 3) break;
    }
    if (operation != "graphics_copy") continue;
    if (time_us <= held_from_us) last_copy_before = retrace;
    if (time_us >= ended_at_us && first_copy_after == 0) first_copy_after = retrace;
  }
  ASSERT_GT(last_copy_before, 60u) << "the fire burned before the pause";
  ASSERT_GT(first_copy_after, host::retraces_begun_by(ended_at_us * 1000)) << "and drew again after it";

  // Frame k is copied as retrace k ends, so retrace k + 1 is the first to show it.
  auto picture = [&](uint64_t retrace) {
    char name[32];
    snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(retrace));
    std::optional<test_support::PngFile> png = test_support::read_png(frames + name);
    EXPECT_TRUE(png.has_value()) << name;
    return png ? png->indices : std::vector<uint8_t>{};
  };
  const std::vector<uint8_t> last_before = picture(last_copy_before + 1);
  ASSERT_EQ(last_before.size(), 320u * 200u);
  for (uint64_t retrace = last_copy_before + 2; retrace <= first_copy_after; ++retrace)
    ASSERT_EQ(picture(retrace), last_before) << "retrace " << retrace << " shows a new picture while paused";
  EXPECT_NE(picture(first_copy_after + 1), last_before) << "the fire moved on";
}

}  // namespace
