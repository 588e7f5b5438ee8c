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

#include "x_harness.hpp"

namespace {

using namespace window_test;
using Clock = std::chrono::steady_clock;

// The fire held by Pause: one picture to the end.
constexpr const char* keys = "ZENDOK_KEYS=1500ms:pause";

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Box lit_box(const Image& image) {
  Box box{image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.at(x, y) != 0) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// Where the screenshot shows the picture enlarged, found from what is lit in both, then held
// to it pixel by pixel: what is wrong, or nothing.
std::optional<std::string> mismatch(const Image& shot, const Image& picture) {
  const Box lit = lit_box(picture), shown = lit_box(shot);
  if (shown.right < shown.left) return "nothing lit";
  if (shown.width() % lit.width() != 0 || shown.width() / lit.width() != shown.height() / lit.height() ||
      shown.height() % lit.height() != 0)
    return "lit " + std::to_string(shown.width()) + " x " + std::to_string(shown.height()) +
           ", no whole enlargement of " + std::to_string(lit.width()) + " x " + std::to_string(lit.height());
  const int factor = shown.width() / lit.width();
  const int left = shown.left - lit.left * factor, top = shown.top - lit.top * factor;
  if (left < 0 || top < 0 || left + picture.width * factor > shot.width || top + picture.height * factor > shot.height)
    return "the enlarged picture would not fit the window";
  size_t wrong = 0;
  for (int y = 0; y < picture.height * factor; ++y)
    for (int x = 0; x < picture.width * factor; ++x)
      wrong += shot.at(left + x, top + y) != picture.at(x / factor, y / factor);
  if (wrong != 0) return std::to_string(wrong) + " pixels wrong at factor " + std::to_string(factor);
  return std::nullopt;
}

TEST(KittyWindow, ShowsTheHeadlessPictureEnlargedEveryPixelAndRemovesIt) {
  TemporaryDirectory folder;
  Finished headless = run({ZENDOK_PROGRAM},
                          clean_environment({"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=21:47:05.33", keys,
                                             "ZENDOK_LIMIT=3s", "ZENDOK_CAPTURE=" + folder.file("held.png")}),
                          60s);
  ASSERT_EQ(headless.exit_code, 124) << headless.output;
  std::optional<Image> held = read_png(folder.file("held.png"));
  ASSERT_TRUE(held);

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
