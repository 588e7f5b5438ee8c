// Debian's RetroArch itself, headless (no video, audio or input driver), playing a core for
// a number of frames and taking its screenshot of the last one from the frame the core
// handed over: that is the headless picture of that retrace. Each run has a configuration,
// HOME and D-Bus session of its own, in a temporary folder removed afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.hpp"
#include "headless_run.hpp"
#include "png_file.hpp"

namespace fs = std::filesystem;
using namespace test_libretro;

namespace {

struct TemporaryFolder {
  fs::path path;
  TemporaryFolder() {
    std::string name = (fs::temp_directory_path() / "retroarch_test_XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = name;
  }
  ~TemporaryFolder() { fs::remove_all(path); }
};

struct ScreenshotCase {
  const char* intro;
  uint64_t frames;
};

void PrintTo(const ScreenshotCase& c, std::ostream* out) { *out << c.intro << ", " << c.frames << " frames"; }

class RetroArchScreenshot : public testing::TestWithParam<ScreenshotCase> {};

TEST_P(RetroArchScreenshot, IsTheHeadlessPictureOfThatRetrace) {
  if (CORES_SANITIZED) GTEST_SKIP() << "Debian's RetroArch cannot load a core built with a sanitizer (its runtime must come first); our own frontend runs them";
  const ScreenshotCase c = GetParam();
  TemporaryFolder home;
  const fs::path shots = home.path / "screenshots", config = home.path / "retroarch.cfg",
                 options = home.path / "options.cfg";
  fs::create_directories(shots);
  std::ofstream(config) << "video_driver = \"null\"\n"
                           "audio_driver = \"null\"\n"
                           "input_driver = \"null\"\n"
                           "video_gpu_screenshot = \"false\"\n"
                           "config_save_on_exit = \"false\"\n"
                           "screenshot_directory = \""
                        << shots.string()
                        << "\"\n"
                           "global_core_options = \"true\"\n"
                           "core_options_path = \""
                        << options.string() << "\"\n";
  std::ofstream(options) << c.intro << "_start_time = \"21:30\"\n";

  // The first frame from c.frames on that shows a new picture: a screenshot one frame early
  // or late would then differ.
  const HeadlessRun reference = headless(c.intro, "21:30", c.frames + 500);
  uint64_t frames = c.frames;
  while (frames < reference.pictures.size() && reference.pictures[frames - 1] == reference.pictures[frames - 2])
    ++frames;
  ASSERT_LT(frames, reference.pictures.size()) << "no new picture after frame " << c.frames;

  test_support::Command command;
  command.arguments = {"dbus-run-session", "--", "retroarch",        "--config",
                       config.string(),    "-L", core_path(c.intro), "--max-frames=" + std::to_string(frames),
                       "--max-frames-ss"};
  command.environment = {"HOME=" + home.path.string(), "XDG_CONFIG_HOME=" + (home.path / ".config").string(), "DISPLAY",
                         "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
  command.errors_with_output = true;
  test_support::Child retroarch(command);
  const std::optional<int> exit_code = retroarch.wait_for(std::chrono::minutes(3));
  ASSERT_TRUE(exit_code.has_value()) << "RetroArch did not end";
  ASSERT_EQ(*exit_code, 0) << retroarch.output();

  std::vector<fs::path> taken;
  for (const fs::directory_entry& entry : fs::directory_iterator(shots)) taken.push_back(entry.path());
  ASSERT_EQ(taken.size(), 1u) << retroarch.output();
  std::string error;
  const std::optional<test_support::PngFile> png = test_support::read_png(taken[0].string(), &error);
  ASSERT_TRUE(png.has_value()) << error;

  const Picture shot{static_cast<unsigned>(png->width), static_cast<unsigned>(png->height), png->pixels};
  EXPECT_TRUE(shot == reference.pictures[frames - 1])
      << "the screenshot is not the headless picture of retrace " << frames;
}

INSTANTIATE_TEST_SUITE_P(Cores, RetroArchScreenshot,
                         testing::Values(ScreenshotCase{"zendok", 701}, ScreenshotCase{"lumora", 701}),
                         [](const testing::TestParamInfo<ScreenshotCase>& info) {
                           return std::string(info.param.intro);
                         });

}  // namespace
