// zendok in kitty (Debian's, on Xvfb with Mesa's software renderer): a screenshot of the
// terminal's window holds the headless picture of the same retrace, enlarged by a whole
// factor, every pixel; and once the run has ended, the picture is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "enlarged_match.hpp"
#include "run_end.hpp"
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

  const terminal_test::RunEnd end = terminal_test::end_with_space(server, *window, exit_file, folder.file("after.png"), *held, 0);
  ASSERT_TRUE(end.keyed);
  EXPECT_EQ(end.exit_code, 0);
  ASSERT_TRUE(end.screenshot);
  EXPECT_TRUE(end.picture_gone) << "the picture stays after the run";
  kitty.stop();
}

}  // namespace
