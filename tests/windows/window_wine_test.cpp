// The Windows window under wine on an X server of the test's own (Xvfb and openbox): the
// picture as the headless run has it, enlarged as the Linux window does; F11; a key ending
// the fire; the close button.
#include <gtest/gtest.h>

#include <thread>

#include "picture_match.hpp"
#include "wine_prefix.hpp"
#include "x_harness.hpp"

namespace {

using namespace std::chrono_literals;
using windows_tests::WinePrefix;
using window_test::Image;

class WineWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wine_.ready()) << wine_.boot_log();
    std::string error;
    ASSERT_TRUE(x_.start(1280, 1024, true, error)) << error;
  }

  test_support::Child start(const char* program, std::vector<std::string> settings) {
    settings.push_back("ZENDOK_DISPLAY=window");
    return test_support::Child(wine_.command(program, {}, x_.environment(settings)));
  }

  // The picture of a headless run of the Linux build: its last one, as ZENDOK_CAPTURE=FILE.png keeps it.
  Image headless_picture(const char* program, const std::vector<std::string>& settings) {
    std::vector<std::string> all = settings;
    all.push_back("ZENDOK_DISPLAY=headless");
    all.push_back("ZENDOK_CAPTURE=" + wine_.folder() + "/headless.png");
    test_support::Finished run = test_support::run({.arguments = {program}, .environment = all, .only_this_environment = true});
    EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 124) << run.errors;
    std::optional<Image> picture = window_test::read_png(wine_.folder() + "/headless.png");
    EXPECT_TRUE(picture.has_value());
    return picture.value_or(Image{});
  }

  // One screenshot of the window against the picture in its 4:3 rectangle: what is wrong
  // with it, nullopt when it shows the picture, or "no screenshot".
  std::optional<std::string> shows(const std::string& window, const Image& picture) {
    std::optional<std::pair<int, int>> size = x_.window_size(window);
    std::optional<Image> shot = x_.screenshot(window, wine_.folder() + "/window.png");
    if (!size || !shot) return "no screenshot";
    const int height = std::min(size->second, size->first * 3 / 4), width = height * 4 / 3;
    return window_test::mismatch(*shot, picture, {(size->first - width) / 2, (size->second - height) / 2, width, height});
  }

  // Screenshots of the window until one shows the picture, for as long as the program runs
  // and at most `timeout`; what was wrong with the last one otherwise.
  std::optional<std::string> wait_to_show(const std::string& window, const Image& picture, test_support::Child& child,
                                          std::chrono::milliseconds timeout) {
    std::optional<std::string> wrong = "no screenshot";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline && child.running()) {
      wrong = shows(window, picture);
      if (!wrong) return std::nullopt;
    }
    return wrong;
  }

  // Screenshots of the window until one is taken that no longer shows the picture, as long
  // as the program runs and at most `timeout`.
  bool wait_to_change(const std::string& window, const Image& picture, test_support::Child& child,
                      std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline && child.running()) {
      std::optional<std::string> wrong = shows(window, picture);
      if (wrong && *wrong != "no screenshot") return true;
    }
    return false;
  }

  WinePrefix wine_;
  window_test::XServer x_;
};

TEST_F(WineWindow, ShowsTheHeldFireAndTheTextScreenAsTheHeadlessRunEnlarged) {
  struct Case {
    const char* name;
    const char* linux_program;
    const char* windows_program;
    std::vector<std::string> settings;  // the window run's
    std::vector<std::string> headless;  // the headless run's, ending on the same picture
  };
  const Case cases[] = {
      // Space held from 1 s stops the fire on one frame until it is let go.
      {"zendok", ZENDOK_PROGRAM, ZENDOK_EXE,
       {"ZENDOK_TIME=12:00", "ZENDOK_KEYS=1s:space:down,60s:space:up"},
       {"ZENDOK_TIME=12:00", "ZENDOK_KEYS=1s:space:down,60s:space:up", "ZENDOK_LIMIT=3s"}},
      // The credits stay two seconds before the program ends; the headless run's last picture.
      {"lumora", LUMORA_PROGRAM, LUMORA_EXE, {"ZENDOK_TIME=12:00", "ZENDOK_KEYS=1s:space"},
       {"ZENDOK_TIME=12:00", "ZENDOK_KEYS=1s:space"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image picture = headless_picture(c.linux_program, c.headless);
    ASSERT_GT(picture.width, 0);
    test_support::Child program = start(c.windows_program, c.settings);
    std::optional<std::string> window = x_.find_window(std::string(c.name) + ".exe", 60s);
    ASSERT_TRUE(window.has_value()) << program.errors();
    EXPECT_EQ(x_.window_size(*window), (std::pair<int, int>{960, 720}));
    std::optional<std::string> wrong = wait_to_show(*window, picture, program, 60s);
    EXPECT_FALSE(wrong.has_value()) << *wrong;
    program.stop();
  }
}

// The fade intro, which neither Alt alone nor the toggles end.
TEST_F(WineWindow, F11AndAltEnterToggleFullscreen) {
  test_support::Child lumora = start(LUMORA_EXE, {});
  std::optional<std::string> window = x_.find_window("lumora.exe", 60s);
  ASSERT_TRUE(window.has_value()) << lumora.errors();
  ASSERT_TRUE(x_.activate(*window));
  ASSERT_TRUE(x_.xdotool({"keydown", "F11", "sleep", "0.15", "keyup", "F11"}));
  EXPECT_TRUE(x_.wait_for_size(*window, 1280, 1024, 30s));
  ASSERT_TRUE(x_.xdotool({"keydown", "Alt_L", "sleep", "0.1", "keydown", "Return", "sleep", "0.15", "keyup", "Return", "keyup", "Alt_L"}));
  EXPECT_TRUE(x_.wait_for_size(*window, 960, 720, 30s));
  EXPECT_TRUE(lumora.running());
}

TEST_F(WineWindow, AKeyEndsTheFireWithExitZero) {
  test_support::Child zendok = start(ZENDOK_EXE, {});
  std::optional<std::string> window = x_.find_window("zendok.exe", 60s);
  ASSERT_TRUE(window.has_value()) << zendok.errors();
  ASSERT_TRUE(x_.activate(*window));
  ASSERT_TRUE(x_.xdotool({"keydown", "space", "sleep", "0.15", "keyup", "space"}));
  EXPECT_EQ(zendok.wait_for(60s), 0);
}

// With --keep-last-screen (as a run with no console has it) zendok's credits, which it
// writes a moment before it exits, stay in the window until a click (or a key); the exit
// code is the program's. Without the hold the window is gone before it shows them.
TEST_F(WineWindow, KeepLastScreenHoldsTheCreditsUntilAClick) {
  const std::vector<std::string> settings = {"ZENDOK_TIME=12:00", "ZENDOK_KEYS=1s:space"};
  const Image credits = headless_picture(ZENDOK_PROGRAM, settings);
  ASSERT_GT(credits.width, 0);
  std::vector<std::string> window_settings = settings;
  window_settings.push_back("ZENDOK_DISPLAY=window");
  test_support::Child zendok(wine_.command(ZENDOK_EXE, {"--keep-last-screen"}, x_.environment(window_settings)));
  std::optional<std::string> window = x_.find_window("zendok.exe", 60s);
  ASSERT_TRUE(window.has_value()) << zendok.errors();
  std::optional<std::string> wrong = wait_to_show(*window, credits, zendok, 60s);
  ASSERT_FALSE(wrong.has_value()) << *wrong << "\n" << zendok.errors();
  // The program writes its credits a moment before it ends, and a click before its end is
  // not one on its last screen. The cursor blinking off and on again over them means some
  // sixteen retraces have passed since: the program has long ended and the window holds.
  ASSERT_TRUE(wait_to_change(*window, credits, zendok, 60s)) << zendok.errors();
  wrong = wait_to_show(*window, credits, zendok, 60s);
  ASSERT_FALSE(wrong.has_value()) << *wrong << "\n" << zendok.errors();
  // A click on the picture: the pointer's events go to the window under it, with no wait for
  // wine to take in a change of focus (keys ending the fire are the test above's).
  ASSERT_TRUE(x_.xdotool({"mousemove", "--window", *window, "480", "360", "mousedown", "1", "sleep", "0.15",
                          "mouseup", "1"}));
  EXPECT_EQ(zendok.wait_for(60s), 0) << zendok.errors();
}

// Alt+F4, which the window manager takes as its close button's request: the fade intro,
// which Alt alone does not end.
TEST_F(WineWindow, ClosingTheWindowEndsTheRunWith255) {
  test_support::Child lumora = start(LUMORA_EXE, {});
  std::optional<std::string> window = x_.find_window("lumora.exe", 60s);
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(x_.activate(*window));
  ASSERT_TRUE(x_.xdotool({"key", "--delay", "150", "alt+F4"}));
  EXPECT_EQ(lumora.wait_for(60s), 255);
}

// /s: over the whole screen, the intro playing, until a key.
TEST_F(WineWindow, TheScreensaverFillsTheScreenAndEndsOnAKey) {
  test_support::Child saver(wine_.command(ZENDOK_SCR, {"/s"}, x_.environment()));
  std::optional<std::string> window = x_.find_window("zendok.scr", 60s);
  ASSERT_TRUE(window.has_value()) << saver.errors();
  EXPECT_TRUE(x_.wait_for_size(*window, 1280, 1024, 30s));
  ASSERT_TRUE(x_.activate(*window));
  ASSERT_TRUE(x_.xdotool({"keydown", "shift", "sleep", "0.15", "keyup", "shift"}));
  EXPECT_EQ(saver.wait_for(60s), 255);
}

// /p HWND: drawn into a window of the test's (the control panel's part) for as long as
// that is there, and ended once it goes. Whether the picture shows there is not seen under
// wine, which shows no drawing of one process in another's window.
TEST_F(WineWindow, ThePreviewPlaysUntilItsWindowGoes) {
  test_support::Child panel(wine_.command(PREVIEW_WINDOW, {ZENDOK_SCR}, x_.environment()));
  std::optional<std::string> window = x_.find_window("preview_window.exe", 60s);
  ASSERT_TRUE(window.has_value()) << panel.errors();
  // The saver's windows, once it has made them.
  bool saver_up = false;
  for (auto deadline = std::chrono::steady_clock::now() + 60s; !saver_up && std::chrono::steady_clock::now() < deadline;) {
    std::optional<std::string> found = x_.tool({"xdotool", "search", "--class", "zendok.scr"});
    saver_up = found && !found->empty();
    if (!saver_up) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(saver_up);
  EXPECT_TRUE(panel.running());
  ASSERT_TRUE(x_.activate(*window));
  ASSERT_TRUE(x_.xdotool({"key", "--delay", "150", "alt+F4"}));
  // The panel ends with the saver's exit code: 255, as for a closed window.
  EXPECT_EQ(panel.wait_for(60s), 255) << panel.errors();
}

}  // namespace
