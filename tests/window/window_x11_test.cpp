// The programs in a real window on an X server of the test's own: what the window shows,
// its size, its keys and how closing it ends the program.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "capture_clock.hpp"
#include "host/pc/retrace_timing.hpp"
#include "picture_match.hpp"
#include "x_harness.hpp"

namespace {

using namespace window_test;

// The fire stops at intro time 1 s, when space goes down, and stays as it is while the
// key is held (until 8 s unless said): a picture that does not depend on when the
// screenshot is taken.
std::vector<std::string> frozen_fire(const std::string& until = "8s") {
  return {"ZENDOK_TIME=12:00", "ZENDOK_KEYS=1s:space:down," + until + ":space:up"};
}
// Retraces 70 and 560 of the intro's clock: space goes down, and up again at 8 s.
constexpr int space_down_retrace = 70, space_up_retrace = 560;

// One picture of a ZENDOK_CAPTURE=DIR/ capture: the one of this retrace.
std::optional<Image> captured_picture(const std::string& directory, int retrace) {
  char name[16];
  snprintf(name, sizeof name, "%06d.png", retrace);
  std::optional<Image> picture = read_png(directory + "/" + name);
  if (!picture) ADD_FAILURE() << "no capture of retrace " << retrace;
  return picture;
}

// Waits until the trace of a running program, written beside `path` until it ends, holds
// `text`. The program writes it in blocks, so what it did shows up a few seconds late.
bool wait_for_trace(const std::string& path, const std::string& text, Milliseconds timeout = 15s) {
  const std::filesystem::path target(path);
  const std::string partial = target.filename().string() + ".partial-";
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(target.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
      if (entry->path().filename().string().rfind(partial, 0) != 0) continue;
      std::ifstream in(entry->path());
      std::ostringstream written;
      written << in.rdbuf();
      if (written.str().find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

class Window : public ::testing::Test {
 protected:
  void start_server(int width, int height, const std::vector<std::string>& options = {}) {
    std::string error;
    ASSERT_TRUE(server.start(width, height, true, error, options)) << error;
  }

  // The fire held still from retrace 70 shows in the window as the run's own capture of it,
  // after a few hundred pictures drawn a band at a time over one another; the screenshot
  // is kept as `name`.
  void expect_the_fire_sharp(const char* name);

  Child start(const char* program, std::vector<std::string> settings) {
    settings.push_back("ZENDOK_DISPLAY=window");
    return window_test::start({program}, server.environment(settings));
  }

  std::string window_of(const char* window_class) {
    std::optional<std::string> window = server.find_window(window_class);
    EXPECT_TRUE(window.has_value()) << "no " << window_class << " window";
    return window.value_or("");
  }

  // The program's window, given the input focus: keys sent next go to it. Empty when it
  // cannot be had.
  std::string focused_window_of(const char* window_class) {
    std::string window = window_of(window_class);
    if (window.empty()) return window;
    const bool focused = server.activate(window);
    EXPECT_TRUE(focused) << "the " << window_class << " window never took the focus";
    return focused ? window : "";
  }

  // Holds a key down long enough for a once-a-frame look at the port to see it.
  bool press(const std::string& key) { return server.xdotool({"keydown", key, "sleep", "0.1", "keyup", key}); }

  TemporaryDirectory files;
  XServer server;
};

// The window run is captured too (written when it ends): on the wall clock a busy machine
// may skip frames, so the picture to compare with is the run's own, here that of retrace
// 280 (4 s, the fire stopped).
void Window::expect_the_fire_sharp(const char* name) {
  std::vector<std::string> settings = frozen_fire();
  std::filesystem::create_directory(files.file("capture"));
  settings.push_back("ZENDOK_CAPTURE=" + files.file("capture/"));
  Child zendok = start(ZENDOK_PROGRAM, settings);
  const std::string window = window_of("zendok");
  ASSERT_FALSE(window.empty());
  // 960 x 720: the largest multiple of 320 x 240 that fits 1024 x 768 with a title bar.
  EXPECT_EQ(server.window_size(window), (std::pair{960, 720}));

  // Well into the stopped fire on the program's own clock, however late it started.
  const CaptureClock clock(files.file("capture"));
  ASSERT_TRUE(clock.wait_for(2 * space_down_retrace)) << "the program's clock stands at " << clock.retrace();
  ASSERT_TRUE(zendok.running());
  std::optional<Image> shot = server.screenshot(window, files.file("window.png"));
  ASSERT_TRUE(shot.has_value());
  ASSERT_LT(clock.retrace(), space_up_retrace) << "the screenshot came after space went up";
  // Space let go at 8 s: credits and exit 0.
  EXPECT_EQ(zendok.wait_for(10s), 0);

  std::optional<Image> picture = captured_picture(files.file("capture"), 280);
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, 320);
  expect_shows(*shot, *picture, {0, 0, 960, 720});
  // The logo at the top: 4 x 4 blocks at pixel columns 72..263, rows 4..35, lit ones not black.
  long lit = 0;
  for (int y = 12; y < 108; ++y) {
    for (int x = 216; x < 792; ++x) lit += shot->at(x, y) != 0;
  }
  EXPECT_GT(lit, 5000);
  std::filesystem::copy_file(files.file("window.png"), std::string(WINDOW_TEST_OUTPUT "/") + name,
                             std::filesystem::copy_options::overwrite_existing);
}

TEST_F(Window, OpensAt4To3AndShowsTheFireSharp) {
  start_server(1024, 768);
  expect_the_fire_sharp("window_zendok.png");
}

// Where the server cannot share the program's memory (a remote one), the window is drawn
// through SDL's own framebuffer instead: the same picture.
TEST_F(Window, AServerThatSharesNoMemoryShowsTheSameFire) {
  start_server(1024, 768, {"-extension", "MIT-SHM"});
  expect_the_fire_sharp("window_zendok_unshared.png");
}

// The fade goes on while the window is resized and photographed, so the screenshot is held
// to the program's own pictures, as its capture stages them, of the retraces from a little
// before the redraw to just after the screenshot: it must show one of them.
TEST_F(Window, TextModeIsLetterboxedInAResizedWindow) {
  start_server(1280, 1024);
  const std::string capture = files.file("capture");
  Child lumora = start(LUMORA_PROGRAM, {"ZENDOK_CAPTURE=" + capture + "/"});
  const std::string window = window_of("lumora");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(server.xdotool({"windowsize", "--sync", window, "1200", "600"}));
  ASSERT_TRUE(server.wait_for_size(window, 1200, 600));
  const CaptureClock clock(capture);
  ASSERT_TRUE(clock.wait_for_redraw()) << "the program's clock stands at " << clock.retrace();
  // A picture drawn at the last retrace that was not late may be 200 ms of the clock old.
  const int first = clock.retrace() - 14;
  std::optional<Image> shot = server.screenshot(window, files.file("window.png"));
  ASSERT_TRUE(shot.has_value());
  const int last = clock.retrace();
  ASSERT_TRUE(lumora.running());

  // 800 x 600 in the middle, black bars of 200 on either side.
  const StagedMatch shown = match_staged(*shot, clock, first, last, {200, 0, 800, 600});
  ASSERT_TRUE(shown.picture) << "the screenshot shows none of the pictures of retraces " << first << " to " << last
                             << shown.tried;
  EXPECT_EQ(shown.picture->width, 720);
}

TEST_F(Window, KeysReachTheProgramAsScanCodes) {
  start_server(1024, 768);
  struct Case {
    const char* key;  // as xdotool names it
    int make;         // what the fire's key check reads from the port
  };
  const Case cases[] = {{"space", 0x39}, {"Escape", 0x01}, {"Right", 0x4D}, {"KP_Enter", 0x1C}, {"Shift_L", 0x2A}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string trace = files.file(std::string("trace_") + c.key);
    Child zendok = start(ZENDOK_PROGRAM, {"ZENDOK_TRACE=" + trace});
    const std::string window = focused_window_of("zendok");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(zendok.running());
    ASSERT_TRUE(press(c.key));
    ASSERT_EQ(zendok.wait_for(10s), 0);
    // The first key-down code the port showed.
    std::ifstream lines(trace);
    std::string line, seen;
    int first_down = -1;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string retrace, time, operation;
      int value = -1;
      fields >> retrace >> time >> operation >> value;
      if (operation != "port60") continue;
      seen += ' ';
      seen += std::to_string(value);
      if (first_down < 0 && value >= 0 && value < 0x80) first_down = value;
    }
    EXPECT_EQ(first_down, c.make) << "the port showed" << seen;
  }
}

// A key pressed and let go while the program is stopped reaches it with its release when
// it goes on; the fire, which looks at the port once a frame, still sees it go down.
TEST_F(Window, AKeyPressedWhileTheProgramIsStoppedStillEndsTheFire) {
  start_server(1024, 768);
  const std::string trace = files.file("trace");
  Child zendok = start(ZENDOK_PROGRAM, {"ZENDOK_TRACE=" + trace});
  const std::string window = focused_window_of("zendok");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(wait_for_trace(trace, " graphics_copy\n")) << "the fire never burned";
  ASSERT_TRUE(zendok.signal(SIGSTOP));
  ASSERT_TRUE(zendok.wait_stopped(10s));
  ASSERT_TRUE(press("space"));
  ASSERT_TRUE(zendok.signal(SIGCONT));
  EXPECT_EQ(zendok.wait_for(10s), 0) << "the fire never saw space";
  std::ifstream in(trace);
  std::ostringstream written;
  written << in.rdbuf();
  EXPECT_NE(written.str().find(" port60 57\n"), std::string::npos) << "the port never showed space down";
}

// Pause at 1 s (from the script, so the test knows when) holds the fire while its clock
// goes on: no operation of the program until a person's space ends the pause (and, seen at
// the port, the fire).
TEST_F(Window, PauseHoldsTheFireUntilTheNextKey) {
  start_server(1024, 768);
  const std::string trace = files.file("trace"), capture = files.file("capture");
  Child zendok = start(ZENDOK_PROGRAM, {"ZENDOK_TIME=12:00", "ZENDOK_KEYS=1s:pause", "ZENDOK_TRACE=" + trace,
                                        "ZENDOK_CAPTURE=" + capture + "/"});
  const std::string window = focused_window_of("zendok");
  ASSERT_FALSE(window.empty());
  const CaptureClock clock(capture);
  ASSERT_TRUE(clock.wait_for(140)) << "the program's clock stands at " << clock.retrace();
  const uint64_t space_from_us = host::retrace_start_ns(clock.retrace()) / 1000;
  ASSERT_TRUE(zendok.running());
  ASSERT_TRUE(press("space"));
  EXPECT_EQ(zendok.wait_for(10s), 0);

  // E1 1D 45 arrive a millisecond apart: the hold begins with the third.
  const uint64_t held_from_us = 1'002'000;
  std::ifstream lines(trace);
  std::string line;
  int before = 0, during = 0, after = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    uint64_t retrace = 0, time_us = 0;
    std::string operation;
    fields >> retrace >> time_us >> operation;
    if (time_us <= held_from_us) {
      before += operation == "graphics_copy";
    } else if (time_us < space_from_us) {
      if (during++ < 3) ADD_FAILURE() << "the program ran while paused: " << line;
    } else {
      after += operation == "graphics_copy";
    }
  }
  EXPECT_GT(before, 60) << "the fire burned before the pause";
  EXPECT_EQ(during, 0);
  EXPECT_GT(after, 0) << "the fire drew again after it";
}

// In the fade intro, where the break is acted on well after the keys: in the fire's
// release wait the 0xE0 ahead of the break code would already end the wait.
TEST_F(Window, CtrlPauseIsCtrlBreak) {
  start_server(1024, 768);
  Child lumora = start(LUMORA_PROGRAM, {});
  const std::string window = focused_window_of("lumora");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(server.xdotool({"keydown", "Control_L", "sleep", "0.1", "keydown", "Pause", "sleep", "0.1", "keyup",
                              "Pause", "keyup", "Control_L"}));
  EXPECT_EQ(lumora.wait_for(15s), 255);
}

// Ctrl, then Pause, both held, in the fire: Ctrl ends the frame loop, the Break's codes
// all come at the press of Pause, so the program ends with 255 while both keys are still
// down, and the last byte the port showed is one of the Break's.
TEST_F(Window, HeldCtrlPauseSendsTheBreakCodesAtThePress) {
  start_server(1024, 768);
  const std::string trace = files.file("trace");
  Child zendok = start(ZENDOK_PROGRAM, {"ZENDOK_TRACE=" + trace});
  const std::string window = focused_window_of("zendok");
  ASSERT_FALSE(window.empty());
  // The window has the focus: the keys reach it the first time.
  ASSERT_TRUE(server.xdotool({"keydown", "Control_L", "sleep", "0.1", "keydown", "Pause"}));
  const std::optional<int> code = zendok.wait_for(10s);
  server.xdotool({"keyup", "Pause", "keyup", "Control_L"});
  ASSERT_EQ(code, 255);
  std::ifstream lines(trace);
  std::string line, seen;
  int last = -1;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string retrace, time, operation;
    int value = -1;
    fields >> retrace >> time >> operation >> value;
    if (operation != "port60") continue;
    if (value != last) (seen += " ") += std::to_string(value);
    last = value;
  }
  EXPECT_NE(seen.find(" 29 "), std::string::npos) << "Ctrl never showed:" << seen;
  EXPECT_TRUE(last == 0xE0 || last == 0x46 || last == 0xC6) << "the port showed" << seen;
}

TEST_F(Window, AltF4EndsTheProgramWith255) {
  start_server(1024, 768);
  // The fade intro looks at its keys only after a whole cycle, so Alt cannot end it first.
  Child lumora = start(LUMORA_PROGRAM, {});
  const std::string window = focused_window_of("lumora");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(lumora.running());
  ASSERT_TRUE(server.xdotool({"keydown", "Alt_L", "sleep", "0.1", "keydown", "F4", "sleep", "0.1", "keyup", "F4", "keyup", "Alt_L"}));
  EXPECT_EQ(lumora.wait_for(10s), 255);
}

TEST_F(Window, KeysHeldWhenTheFocusGoesAreLetGo) {
  start_server(1024, 768);
  const std::string trace = files.file("trace");
  Child zendok = start(ZENDOK_PROGRAM, {"ZENDOK_TRACE=" + trace});
  const std::string window = focused_window_of("zendok");
  ASSERT_FALSE(window.empty());
  // Shift down ends the fire once the program reads it from the port; the program then
  // waits for a key to come up. Were the focus to go first, Shift's make code could show
  // for a byte time alone, between two looks at the port.
  ASSERT_TRUE(server.xdotool({"keydown", "Shift_L"}));
  ASSERT_TRUE(wait_for_trace(trace, " port60 42\n")) << "the program never read Shift down";
  EXPECT_TRUE(zendok.running());
  // The window loses the focus with Shift still down: the program sees it go up.
  ASSERT_TRUE(server.xdotool({"windowminimize", "--sync", window}));
  EXPECT_EQ(zendok.wait_for(10s), 0);
  server.xdotool({"keyup", "Shift_L"});
}

// Only a person's keys go up with the focus: Space, which the key script holds, stays down
// while the window loses the focus and takes it again, and the program, waiting for a key to
// come up, ends on the person's A.
TEST_F(Window, ScriptedKeysStayDownWhenTheFocusGoes) {
  start_server(1024, 768);
  const std::string trace = files.file("trace");
  Child zendok = start(ZENDOK_PROGRAM, {"ZENDOK_TRACE=" + trace, "ZENDOK_KEYS=1s:space:down"});
  const std::string window = window_of("zendok");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(wait_for_trace(trace, " port60 57\n")) << "the program never read Space down";
  ASSERT_TRUE(server.xdotool({"windowminimize", "--sync", window}));
  ASSERT_TRUE(server.activate(window));
  ASSERT_TRUE(press("a"));
  EXPECT_EQ(zendok.wait_for(10s), 0);
  std::ifstream in(trace);
  const std::string lines(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(lines.find(" port60 158\n"), std::string::npos) << "A never came up";
  EXPECT_EQ(lines.find(" port60 185\n"), std::string::npos) << "Space came up with the focus";
}

// Space stays down past anything the test does: the program ends when Alt comes up.
TEST_F(Window, F11AndAltEnterToggleFullscreen) {
  start_server(1280, 720);
  std::vector<std::string> settings = frozen_fire("600s");
  std::filesystem::create_directory(files.file("capture"));
  settings.push_back("ZENDOK_CAPTURE=" + files.file("capture/"));
  Child zendok = start(ZENDOK_PROGRAM, settings);
  const std::string window = window_of("zendok");
  ASSERT_FALSE(window.empty());
  // 960 x 720 and a title bar do not fit 720 rows.
  EXPECT_EQ(server.window_size(window), (std::pair{640, 480}));
  ASSERT_TRUE(server.activate(window));
  const CaptureClock clock(files.file("capture"));
  ASSERT_TRUE(clock.wait_for(120)) << "the program's clock stands at " << clock.retrace();

  ASSERT_TRUE(press("F11"));
  ASSERT_TRUE(server.wait_for_size(window, 1280, 720));
  ASSERT_TRUE(clock.wait_for_redraw()) << "the program's clock stands at " << clock.retrace();
  std::optional<Image> shot = server.screenshot(window, files.file("fullscreen.png"));
  ASSERT_TRUE(shot.has_value());
  // F11 is the window's: the program, waiting for any key to come up, did not see it.
  EXPECT_TRUE(zendok.running());

  ASSERT_TRUE(press("F11"));
  EXPECT_TRUE(server.wait_for_size(window, 640, 480));
  EXPECT_TRUE(zendok.running());

  // Alt itself reaches the program, which ends when it comes up.
  ASSERT_TRUE(server.xdotool({"keydown", "Alt_L", "key", "Return"}));
  EXPECT_TRUE(server.wait_for_size(window, 1280, 720));
  ASSERT_TRUE(server.xdotool({"keyup", "Alt_L"}));
  EXPECT_EQ(zendok.wait_for(10s), 0);

  // The capture is written at the end. The fire had stopped by 1.7 s (retrace 120), before
  // F11 went down.
  std::optional<Image> picture = captured_picture(files.file("capture"), 120);
  ASSERT_TRUE(picture.has_value());
  expect_shows(*shot, *picture, {160, 0, 960, 720});
}

}  // namespace

namespace {

// --fullscreen: the window opens covering the screen, and F11 still toggles it.
TEST_F(Window, FullscreenStartsFullscreenAndF11StillToggles) {
  start_server(1280, 720);
  Child zendok = window_test::start({ZENDOK_PROGRAM, "--fullscreen"}, server.environment({"ZENDOK_DISPLAY=window"}));
  const std::string window = window_of("zendok");
  ASSERT_FALSE(window.empty());
  EXPECT_TRUE(server.wait_for_size(window, 1280, 720)) << "not fullscreen";
  ASSERT_TRUE(server.activate(window));
  ASSERT_TRUE(press("F11"));
  EXPECT_TRUE(server.wait_for_size(window, 640, 480));
  ASSERT_TRUE(press("F11"));
  EXPECT_TRUE(server.wait_for_size(window, 1280, 720));
  ASSERT_TRUE(zendok.running());
  ASSERT_TRUE(press("space"));
  EXPECT_EQ(zendok.wait_for(10s), 0);
}

// --keep-last-screen, as the menu entries start the intros: once the program has ended
// (its trace is in place), the window goes on showing the screen it left, the credits
// with the cursor blinking, until a key, a click or the close button; the exit code is the
// program's.
TEST_F(Window, KeepLastScreenShowsTheCreditsUntilAKeyAClickOrClosing) {
  start_server(1024, 768);
  struct Case {
    const char* name;
    std::vector<std::string> ending;  // xdotool's arguments
  };
  const std::vector<Case> cases = {
      {"a key", {"keydown", "Shift_L", "sleep", "0.1", "keyup", "Shift_L"}},
      {"a click", {"click", "1"}},
      {"closing", {"keydown", "Alt_L", "sleep", "0.1", "keydown", "F4", "sleep", "0.1", "keyup", "F4", "keyup", "Alt_L"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string capture = files.file(std::string("capture_") + c.name), trace = capture + ".trace";
    std::filesystem::create_directory(capture);
    Child zendok = window_test::start(
        {ZENDOK_PROGRAM, "--keep-last-screen"},
        server.environment({"ZENDOK_DISPLAY=window", "ZENDOK_TIME=12:00", "ZENDOK_KEYS=1s:space",
                            "ZENDOK_CAPTURE=" + capture + "/", "ZENDOK_TRACE=" + trace}));
    const std::string window = focused_window_of("zendok");
    ASSERT_FALSE(window.empty());
    // The outputs are put in place as the program ends.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!std::filesystem::exists(trace) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(std::filesystem::exists(trace)) << "the program did not end";
    std::ifstream lines(trace);
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    const int exited = std::stoi(last);
    // A screenshot once the window has drawn the screen left: the held pictures are text.
    const CaptureClock clock(capture);
    ASSERT_EQ(clock.retrace(), exited + 141) << "the capture holds the credits 2 s";
    std::optional<Image> shot;
    StagedMatch shown;
    for (int attempt = 0; attempt < 150 && !shown.picture; ++attempt) {
      shot = server.screenshot(window, files.file("held.png"));
      ASSERT_TRUE(shot.has_value());
      shown = match_staged(*shot, clock, exited + 1, exited + 32, {0, 0, 960, 720});
      if (!shown.picture) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(shown.picture) << "the window does not show the screen the program left" << shown.tried;
    EXPECT_EQ(shown.picture->width, 720);
    ASSERT_TRUE(zendok.running()) << "the window closed with the program";
    ASSERT_TRUE(server.xdotool(c.ending));
    EXPECT_EQ(zendok.wait_for(10s), 0);
  }
}

}  // namespace
