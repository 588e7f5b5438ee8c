// zendok in kitty (Debian's, on Xvfb with Mesa's software renderer): a screenshot of the
// terminal's window holds the headless picture of the same retrace, enlarged by a whole
// factor, every pixel; and once the run has ended, the picture is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "enlarged_match.hpp"
#include "x_harness.hpp"

namespace {

using namespace window_test;
using Clock = std::chrono::steady_clock;

// The fire held by Pause: one picture to the end.
constexpr const char* keys = "ZENDOK_KEYS=1500ms:pause";

// What is wrong with the screenshot's enlarged picture, or nothing.
std::optional<std::string> mismatch(const Image& shot, const Image& picture) {
  return terminal_test::find_enlarged(shot, picture).wrong;
}

TEST(KittyWindow, ShowsTheHeadlessPictureEnlargedEveryPixelAndRemovesIt) {
  TemporaryDirectory folder;
  std::optional<Image> held = terminal_test::held_picture(ZENDOK_PROGRAM, keys, folder.file("held.png"));
  ASSERT_TRUE(held) << "no headless picture";

  XServer server;
  std::string error;
  ASSERT_TRUE(server.start(1280, 1024, true, error)) << error;  // openbox, for the focus
  const std::string exit_file = folder.file("exit");
  Child kitty = start({KITTY_PROGRAM, "--config", "NONE", "--class", "zendok-kitty", "-o", "window_padding_width=0",
                       "-o", "initial_window_width=1000", "-o", "initial_window_height=700", "-o",
                       "remember_window_size=no", "sh", "-c", "\"$0\"; echo $? >\"$1\"; exec sleep 600",
                       ZENDOK_PROGRAM, exit_file},
                      server.environment({"LIBGL_ALWAYS_SOFTWARE=1", "ZENDOK_DISPLAY=terminal",
                                          "ZENDOK_TIME=21:47:05.33", keys, "ZENDOK_TERMINAL=pixels"}));
  std::optional<std::string> window = server.find_window("zendok-kitty", 60s);
  ASSERT_TRUE(window) << "no kitty window";

  // Until the picture Pause holds has come.
  std::optional<std::string> wrong = "no screenshot";
  for (const Clock::time_point end = Clock::now() + 60s; wrong && Clock::now() < end;) {
    std::optional<Image> shot = server.screenshot(*window, folder.file("shot.png"));
    if (shot) wrong = mismatch(*shot, *held);
    if (wrong) std::this_thread::sleep_for(100ms);
  }
  EXPECT_FALSE(wrong) << *wrong;

  ASSERT_TRUE(server.activate(*window));
  ASSERT_TRUE(server.xdotool({"keydown", "space", "sleep", "0.15", "keyup", "space"}));
  for (const Clock::time_point end = Clock::now() + 30s; !std::filesystem::exists(exit_file) && Clock::now() < end;)
    std::this_thread::sleep_for(50ms);
  std::ifstream exit_code(exit_file);
  int code = -1;
  exit_code >> code;
  EXPECT_EQ(code, 0);
  // The credits on the normal screen, and no picture left over them.
  std::optional<Image> after;
  for (const Clock::time_point end = Clock::now() + 10s; Clock::now() < end;) {
    after = server.screenshot(*window, folder.file("after.png"));
    if (after && mismatch(*after, *held)) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(after);
  EXPECT_TRUE(mismatch(*after, *held)) << "the picture stays after the run";
  kitty.stop();
}

}  // namespace
