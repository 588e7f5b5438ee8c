// The three cores through a frontend of our own: what they declare, their frames against the
// headless pictures retrace by retrace, keys and buttons ending the fire, the last screen
// held until the next press and the shutdown then asked, Pause, a reset, and the "Start
// time" option.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core_frontend.hpp"
#include "headless_run.hpp"

namespace {

using namespace test_libretro;

std::map<std::string, std::string> start_time(const std::string& name, const std::string& value) {
  return {{name + "_start_time", value}};
}

Picture picture_of(const test_libretro::CoreFrame& frame) { return {frame.width, frame.height, frame.pixels}; }

TEST(LibretroCore, DeclaresWhatAFrontendAsks) {
  for (const Intro& i : intros) {
    SCOPED_TRACE(i.name);
    CoreFrontend core(core_path(i.name));
    EXPECT_STREQ(core.system_info().library_name, i.title);
    EXPECT_STREQ(core.system_info().valid_extensions, "");
    EXPECT_TRUE(core.no_game_supported);
    ASSERT_EQ(core.declared_options.count(std::string(i.name) + "_start_time"), 1u);
    EXPECT_TRUE(core.declared_options[std::string(i.name) + "_start_time"].starts_with(
        "Start time; system clock|00:00|00:30|"));
    ASSERT_TRUE(core.load());
    EXPECT_TRUE(core.xrgb8888);
    const retro_system_av_info av = core.av_info();
    EXPECT_EQ(av.timing.fps, 70.086);
    EXPECT_EQ(av.timing.sample_rate, 44100.0);
    EXPECT_EQ(av.geometry.base_width, 720u);
    EXPECT_EQ(av.geometry.base_height, 400u);
    EXPECT_EQ(av.geometry.max_width, 720u);
    EXPECT_EQ(av.geometry.max_height, 400u);
    EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 4.0f / 3.0f);
  }
}

struct FramesCase {
  const char* intro;
  uint64_t frames;
  bool can_dupe;
};

void PrintTo(const FramesCase& c, std::ostream* out) { *out << c.intro << ", " << c.frames << " frames"; }

class CoreFrames : public testing::TestWithParam<FramesCase> {};

// Frame N is the headless picture of retrace N; an unchanged retrace comes as a duplicate
// where the frontend takes one; a mode change comes with its geometry; silence in step.
TEST_P(CoreFrames, AreTheHeadlessPicturesRetraceByRetrace) {
  const FramesCase c = GetParam();
  const HeadlessRun reference = headless(c.intro, "21:30", c.frames);
  ASSERT_EQ(reference.pictures.size(), c.frames);

  CoreFrontend core(core_path(c.intro), start_time(c.intro, "21:30"), c.can_dupe);
  ASSERT_TRUE(core.load());
  uint64_t duplicates = 0;
  unsigned width = 720, height = 400;
  std::vector<uint64_t> mode_changes;
  for (uint64_t n = 1; n <= c.frames; ++n) {
    const test_libretro::CoreFrame& frame = core.run();
    duplicates += frame.duplicate;
    const Picture& expected = reference.pictures[n - 1];
    ASSERT_TRUE(picture_of(frame) == expected) << "frame " << n << " of " << c.intro;
    if (expected.width != width || expected.height != height) mode_changes.push_back(n);
    width = expected.width;
    height = expected.height;
  }
  ASSERT_EQ(core.geometry_change_frames, mode_changes);
  for (const retro_game_geometry& g : core.geometry_changes) {
    EXPECT_EQ(g.max_width, 720u);
    EXPECT_EQ(g.max_height, 400u);
    EXPECT_FLOAT_EQ(g.aspect_ratio, 4.0f / 3.0f);
  }
  if (!core.geometry_changes.empty()) {
    EXPECT_EQ(core.geometry_changes.back().base_width, width);
    EXPECT_EQ(core.geometry_changes.back().base_height, height);
  }
  // Some retraces of every intro show the picture before them again.
  if (c.can_dupe) {
    EXPECT_GT(duplicates, 0u);
  }
  EXPECT_EQ(core.audio_frames, c.frames * 44100 * 1000 / 70086);
  EXPECT_TRUE(core.audio_silent);
}

INSTANTIATE_TEST_SUITE_P(Intros, CoreFrames,
                         testing::Values(FramesCase{"zendok", 900, true}, FramesCase{"zendok", 300, false},
                                         FramesCase{"lumora", 900, true}, FramesCase{"vusk", 600, true}),
                         [](const testing::TestParamInfo<FramesCase>& info) {
                           return std::string(info.param.intro) + (info.param.can_dupe ? "" : "_without_duplicates");
                         });

// A keyboard key or a gamepad button, pressed at retro_run `press_frame` and let go after.
struct Press {
  const char* name;
  std::vector<unsigned> keys;  // RETROK_*, pressed in order, let go in reverse
  uint16_t buttons;            // joypad buttons held together
  const char* script;          // the same press in ZENDOK_KEYS, for the headless last screen
  int exit_code;
};

void PrintTo(const Press& p, std::ostream* out) { *out << p.name; }

class EndingTheFire : public testing::TestWithParam<Press> {};

void press(CoreFrontend& core, const Press& p, bool down) {
  if (p.buttons != 0) core.hold_buttons(down ? p.buttons : 0);
  if (down) {
    for (unsigned key : p.keys) core.key(key, true);
  } else {
    for (auto key = p.keys.rbegin(); key != p.keys.rend(); ++key) core.key(*key, false);
  }
}

// The press ends the fire; its last screen (the credits) stays, frame after frame, with no
// shutdown asked, until the next press; the exit code is in the log.
TEST_P(EndingTheFire, HoldsTheLastScreenUntilTheNextPress) {
  const Press p = GetParam();
  constexpr uint64_t press_frame = 101;
  CoreFrontend core(core_path("zendok"), start_time("zendok", "21:30"));
  ASSERT_TRUE(core.load());
  for (uint64_t n = 1; n < press_frame; ++n) core.run();
  press(core, p, true);
  for (int n = 0; n < 10; ++n) core.run();
  press(core, p, false);
  const std::string told = "the intro ended with exit code " + std::to_string(p.exit_code);
  const auto ended = [&] {
    for (const std::string& line : core.log_lines) {
      if (line.find(told) != std::string::npos) return true;
    }
    return false;
  };
  while (!ended() && core.frames < press_frame + 700) core.run();
  ASSERT_TRUE(ended()) << "no \"" << told << "\" in the log";

  const Picture last = picture_of(core.run());
  // The press reaches the machine at the start of the retrace before the frame it came with,
  // and the release ten retraces later: the script's times.
  const HeadlessRun reference = headless("zendok", "21:30", 2000, p.script);
  ASSERT_EQ(reference.exit_code, p.exit_code);
  EXPECT_TRUE(last == reference.last_screen) << "the last screen differs from the headless run's";
  for (int n = 0; n < 140; ++n) {
    ASSERT_TRUE(picture_of(core.run()) == last) << n << " frames after the end";
  }
  EXPECT_FALSE(core.shutdown_asked);
  press(core, p, true);
  core.run();
  EXPECT_TRUE(core.shutdown_asked);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, EndingTheFire,
    testing::Values(Press{"space", {RETROK_SPACE}, 0, "100f:space:down,110f:space:up", 0},
                    Press{"escape", {RETROK_ESCAPE}, 0, "100f:escape:down,110f:escape:up", 0},
                    Press{"keypad_enter", {RETROK_KP_ENTER}, 0, "100f:kpenter:down,110f:kpenter:up", 0},
                    Press{"pad_a", {}, 1 << RETRO_DEVICE_ID_JOYPAD_A, "100f:space:down,110f:space:up", 0},
                    Press{"pad_b", {}, 1 << RETRO_DEVICE_ID_JOYPAD_B, "100f:escape:down,110f:escape:up", 0},
                    Press{"pad_start", {}, 1 << RETRO_DEVICE_ID_JOYPAD_START, "100f:space:down,110f:space:up", 0},
                    Press{"ctrl_break",
                          {RETROK_LCTRL, RETROK_PAUSE},
                          0,
                          "100f:lctrl:down,100f:pause:down,110f:pause:up,110f:lctrl:up",
                          255}),
    [](const testing::TestParamInfo<Press>& info) { return std::string(info.param.name); });

TEST(LibretroCore, StartTimeOption) {
  // A fixed time is the fire's: another one burns another fire.
  const HeadlessRun at_half_past_nine = headless("zendok", "21:30", 300);
  {
    CoreFrontend core(core_path("zendok"), start_time("zendok", "03:00"));
    ASSERT_TRUE(core.load());
    uint64_t differing = 0;
    for (uint64_t n = 1; n <= 300; ++n) differing += !(picture_of(core.run()) == at_half_past_nine.pictures[n - 1]);
    EXPECT_GT(differing, 0u) << "the start time made no difference";
  }
  {
    CoreFrontend core(core_path("zendok"), start_time("zendok", "system clock"));
    EXPECT_TRUE(core.load());
  }
  {
    // A value the option's grammar refuses: not loaded, and the log says why.
    CoreFrontend core(core_path("zendok"), start_time("zendok", "25:00"));
    EXPECT_FALSE(core.load());
    ASSERT_FALSE(core.log_lines.empty());
    EXPECT_NE(core.log_lines.back().find("Start time: \"25:00\""), std::string::npos) << core.log_lines.back();
  }
}

// Pause holds the program in the keyboard BIOS while the retraces go on: the frames stay
// the picture of the moment (duplicates), until the next key ends the pause.
TEST(LibretroCore, PauseHoldsTheFireUntilTheNextKey) {
  CoreFrontend core(core_path("zendok"), start_time("zendok", "21:30"));
  ASSERT_TRUE(core.load());
  for (int n = 0; n < 100; ++n) core.run();
  core.key(RETROK_PAUSE, true);
  core.run();
  core.run();
  core.key(RETROK_PAUSE, false);
  for (int n = 0; n < 5; ++n) core.run();
  const Picture held = picture_of(core.run());
  uint64_t duplicates = 0;
  for (int n = 0; n < 140; ++n) {
    const test_libretro::CoreFrame& frame = core.run();
    duplicates += frame.duplicate;
    ASSERT_TRUE(picture_of(frame) == held) << n << " frames into the pause";
  }
  EXPECT_EQ(duplicates, 140u);
  core.key(RETROK_SPACE, true);
  bool moved = false;
  for (int n = 0; n < 10 && !moved; ++n) moved = !(picture_of(core.run()) == held);
  EXPECT_TRUE(moved) << "the pause did not end";
}

// A reset starts the intro again from its first retrace, telling the frontend the geometry
// again where it changes from the one it was last told.
TEST(LibretroCore, ResetStartsTheIntroAgain) {
  constexpr uint64_t frames = 300;
  const HeadlessRun reference = headless("zendok", "21:30", frames);
  CoreFrontend core(core_path("zendok"), start_time("zendok", "21:30"));
  ASSERT_TRUE(core.load());
  for (uint64_t n = 0; n < 200; ++n) core.run();
  const unsigned width = core.run().width, height = core.run().height;
  core.reset();
  const size_t told = core.geometry_changes.size();
  for (uint64_t n = 1; n <= frames; ++n) {
    ASSERT_TRUE(picture_of(core.run()) == reference.pictures[n - 1]) << "frame " << n << " after the reset";
  }
  const Picture& first = reference.pictures[0];
  if (first.width != width || first.height != height) {
    ASSERT_GT(core.geometry_changes.size(), told);
    EXPECT_EQ(core.geometry_changes[told].base_width, first.width);
    EXPECT_EQ(core.geometry_change_frames[told], core.frames - frames + 1);
  } else {
    EXPECT_EQ(core.geometry_changes.size(), told) << "no change of geometry, yet the frontend was told one";
  }
}

}  // namespace
