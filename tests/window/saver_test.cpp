// The programs as screensavers, on an X server of the test's own without a window manager:
// drawn into a window they are given, as XScreenSaver gives one, and ended by SIGTERM.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>

#include "capture_clock.hpp"
#include "picture_match.hpp"
#include "test_window.hpp"
#include "x_harness.hpp"

namespace {

using namespace window_test;

class Saver : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.start(1024, 768, false, error)) << error;
  }

  void open_window(int width, int height) {
    std::string error;
    ASSERT_TRUE(window.open(server.display(), width, height, error)) << error;
  }

  TemporaryDirectory files;
  XServer server;
  TestWindow window;
};

// The window is 800 x 500 and white: the fire fills its 4:3 middle, 666 x 500 from column
// 67, and the program blackens the bars; resized, the window is filled anew. Space goes
// down at 1 s (from the key script; the window itself gives no keys) and up at 8 s, so the
// picture stands still meanwhile, and the one shown is the program's own of retrace 280.
// Given alone, and as XScreenSaver's settings dialog runs a preview: the programs: line
// (--root) with --window-id appended, the number winning over XSCREENSAVER_WINDOW too.
class SaverWindowGiven : public Saver, public ::testing::WithParamInterface<bool> {};

TEST_P(SaverWindowGiven, DrawsTheIntroIntoTheWindowGiven) {
  open_window(800, 500);
  const std::string capture = files.file("capture");
  std::filesystem::create_directory(capture);
  char hex[16];
  snprintf(hex, sizeof hex, "0x%x", window.number());
  std::vector<std::string> arguments = {ZENDOK_PROGRAM, "--window-id", hex};
  std::vector<std::string> settings = {"ZENDOK_TIME=12:00", "ZENDOK_KEYS=1s:space:down,8s:space:up",
                                       "ZENDOK_CAPTURE=" + capture + "/"};
  if (GetParam()) {
    arguments.insert(arguments.begin() + 1, "--root");
    settings.push_back("XSCREENSAVER_WINDOW=0x7ffff0");
  }
  Child zendok = start(arguments, server.environment(settings));
  const CaptureClock clock(capture);
  ASSERT_TRUE(clock.wait_for(140)) << "the program's clock stands at " << clock.retrace();
  ASSERT_TRUE(zendok.running());
  std::optional<Image> shot = server.screenshot(window.id(), files.file("window.png"));
  ASSERT_TRUE(shot.has_value());
  // Its owner makes it 600 x 600: the picture is refilled, 450 rows from row 75.
  ASSERT_TRUE(window.resize(600, 600));
  ASSERT_TRUE(clock.wait_for_redraw()) << "the program's clock stands at " << clock.retrace();
  std::optional<Image> resized = server.screenshot(window.id(), files.file("resized.png"));
  ASSERT_TRUE(resized.has_value());
  ASSERT_LT(clock.retrace(), 560) << "the screenshots came after space went up";
  EXPECT_EQ(zendok.wait_for(10s), 0);
  std::optional<Image> picture = read_png(capture + "/000280.png");
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, 320);
  expect_shows(*shot, *picture, {67, 0, 666, 500});
  expect_shows(*resized, *picture, {0, 75, 600, 450});
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SaverWindowGiven, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "RootThenWindowId" : "WindowIdAlone";
                         });

// --root with the window in XSCREENSAVER_WINDOW (decimal, as a number may come): the fade
// shows there, keys and clicks in the window do not end it, it goes on past the end of its
// first fade-in, where it would take a key, and SIGTERM ends it at once, by that signal,
// quietly, its capture's staging gone.
TEST_F(Saver, RootTakesNoKeysAndEndsQuietlyAtSigterm) {
  open_window(640, 480);
  const std::string capture = files.file("capture");
  std::filesystem::create_directory(capture);
  Child lumora({.arguments = {LUMORA_PROGRAM, "--root"},
                .environment =
                    server.environment({"XSCREENSAVER_WINDOW=" + window.id(), "ZENDOK_CAPTURE=" + capture + "/"}),
                .only_this_environment = true,
                .errors_with_output = true});
  const CaptureClock clock(capture);
  ASSERT_TRUE(clock.wait_for(70)) << "the program's clock stands at " << clock.retrace();
  ASSERT_TRUE(server.xdotool({"windowfocus", "--sync", window.id()}));
  ASSERT_TRUE(server.xdotool({"keydown", "space", "sleep", "0.1", "keyup", "space", "mousemove", "--window",
                              window.id(), "100", "100", "click", "1", "key", "Escape"}));

  // What the window shows is one of the program's pictures of the last 200 ms or so.
  ASSERT_TRUE(clock.wait_for_redraw()) << "the program's clock stands at " << clock.retrace();
  const int first = clock.retrace() - 14;
  std::optional<Image> shot = server.screenshot(window.id(), files.file("window.png"));
  ASSERT_TRUE(shot.has_value());
  const int last = clock.retrace();
  const StagedMatch shown = match_staged(*shot, clock, first, last, {0, 0, 640, 480});
  EXPECT_TRUE(shown.picture) << "the window shows none of the pictures of retraces " << first << " to " << last
                             << shown.tried;

  // The first fade-in ends at about 7.2 s, retrace 505.
  ASSERT_TRUE(clock.wait_for(600, 20s)) << "the program's clock stands at " << clock.retrace();
  ASSERT_TRUE(lumora.running()) << lumora.output();
  ASSERT_TRUE(lumora.signal(SIGTERM));
  EXPECT_EQ(lumora.wait_for(5s), 128 + SIGTERM);
  EXPECT_EQ(lumora.output(), "");
  EXPECT_TRUE(std::filesystem::is_empty(capture)) << "the capture folder was not left as it was";
}

// A window that is not there is a one-line error before anything runs.
TEST_F(Saver, AWindowThatIsNotThereIsRefused) {
  Finished outcome = run({ZENDOK_PROGRAM, "--window-id", "0x7ffff0"}, server.environment());
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.output, "zendok: there is no window 0x7ffff0 to draw into\n");
}

}  // namespace
