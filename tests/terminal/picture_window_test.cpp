// zendok in terminals that draw pictures without kitty graphics (Debian's, on Xvfb): mlterm
// by inline images, xterm as a VT340 by sixel. A screenshot of the terminal's window holds
// the headless picture of the same retrace enlarged, every pixel (sixel: each channel within
// 2 levels, as its colours are percentages); once the run has ended, the picture is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "enlarged_match.hpp"
#include "run_end.hpp"
#include "x_harness.hpp"

namespace {

using namespace window_test;
using Clock = std::chrono::steady_clock;

// The fire held by Pause: one picture to the end.
constexpr const char* keys = "ZENDOK_KEYS=1500ms:pause";

struct Terminal {
  const char* what;
  std::vector<std::string> argv;  // up to the command it runs
  int tolerance;
};

void PrintTo(const Terminal& terminal, std::ostream* out) { *out << terminal.what; }

class PictureWindow : public ::testing::TestWithParam<Terminal> {};

TEST_P(PictureWindow, ShowsTheHeadlessPictureEnlargedAndRemovesIt) {
  const Terminal& terminal = GetParam();
  TemporaryDirectory folder;
  std::optional<Image> held = terminal_test::held_picture(ZENDOK_PROGRAM, keys, folder.file("held.png"));
  ASSERT_TRUE(held) << "no headless picture";

  XServer server;
  std::string error;
  ASSERT_TRUE(server.start(1280, 1024, true, error)) << error;  // openbox, for the focus
  const std::string exit_file = folder.file("exit");
  std::vector<std::string> argv = terminal.argv;
  argv.insert(argv.end(), {"sh", "-c", "\"$0\"; echo $? >\"$1\"; exec sleep 600", ZENDOK_PROGRAM, exit_file});
  Child child = start(argv, server.environment({"ZENDOK_DISPLAY=terminal", "ZENDOK_TIME=21:47:05.33", keys,
                                                "ZENDOK_TERMINAL=auto"}));
  std::optional<std::string> window = server.find_window("zendok-terminal", 60s);
  ASSERT_TRUE(window) << "no window";

  // Until the picture Pause holds has come.
  std::optional<std::string> wrong = "no screenshot";
  for (const Clock::time_point end = Clock::now() + 60s; wrong && Clock::now() < end;) {
    std::optional<Image> shot = server.screenshot(*window, folder.file("shot.png"));
    if (shot) wrong = terminal_test::find_enlarged(*shot, *held, terminal.tolerance).wrong;
    if (wrong) std::this_thread::sleep_for(100ms);
  }
  EXPECT_FALSE(wrong) << *wrong;

  const terminal_test::RunEnd end =
      terminal_test::end_with_space(server, *window, exit_file, folder.file("after.png"), *held, terminal.tolerance);
  ASSERT_TRUE(end.keyed);
  EXPECT_EQ(end.exit_code, 0);
  ASSERT_TRUE(end.screenshot);
  EXPECT_TRUE(end.picture_gone) << "the picture stays after the run";
  child.stop();
}

// Black backgrounds, so that only the picture is lit; no scroll bar.
INSTANTIATE_TEST_SUITE_P(
    Terminals, PictureWindow,
    ::testing::Values(Terminal{"mlterm_inline_images",
                               {MLTERM_PROGRAM, "--name", "zendok-terminal", "--sb=false", "-b", "black", "-f",
                                "white", "-e"},
                               0},
                      Terminal{"xterm_vt340_sixel",
                               {XTERM_PROGRAM, "-class", "zendok-terminal", "-ti", "vt340", "-geometry", "120x50",
                                "-bg", "black", "-fg", "white", "-e"},
                               2}),
    [](const ::testing::TestParamInfo<Terminal>& info) { return std::string(info.param.what); });

}  // namespace
