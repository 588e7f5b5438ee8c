// zendok in tmux in kitty (Debian's, on Xvfb with Mesa's software renderer), in the right of
// two panes under tmux's status line: where tmux's passthrough is allowed, a screenshot of
// kitty's window holds the headless picture of the same retrace, enlarged, every pixel, and
// centred in the pane; where it is not, the pane shows the fire in cells.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "enlarged_match.hpp"
#include "x_harness.hpp"

namespace {

using namespace window_test;
using Clock = std::chrono::steady_clock;

// The fire held by Pause: one picture to the end.
constexpr const char* keys = "ZENDOK_KEYS=1500ms:pause";
constexpr const char* half_block = "\xe2\x96\x80";

class TmuxInKitty : public ::testing::Test {
 protected:
  // kitty running tmux, whose right pane runs zendok (ZENDOK_TERMINAL=auto).
  void start(bool passthrough) {
    held_ = terminal_test::held_picture(ZENDOK_PROGRAM, keys, folder_.file("held.png"));
    ASSERT_TRUE(held_) << "no headless picture";
    std::string error;
    ASSERT_TRUE(server_.start(1280, 1024, true, error)) << error;  // openbox, for the focus
    const std::string config = folder_.file("tmux.conf");
    std::ofstream(config) << "set -g allow-passthrough " << (passthrough ? "on" : "off")
                          << "\nset -g status-position top\n";
    exit_file_ = folder_.file("exit");
    const std::string run = "env ZENDOK_DISPLAY=terminal ZENDOK_TIME=21:47:05.33 " + std::string(keys) + " " +
                            ZENDOK_PROGRAM + "; echo $? >" + exit_file_ + "; exec sleep 600";
    kitty_ = start_kitty({TMUX_PROGRAM, "-L", socket_, "-f", config, "new-session", "-s", "main", "sleep 600", ";",
                          "split-window", "-h", run});
    window_ = server_.find_window("zendok-kitty", 60s);
    ASSERT_TRUE(window_) << "no kitty window";
  }

  // The zendok pane in kitty's window, in pixels: kitty's cells from the window's top left,
  // tmux's status line the first row.
  struct Pane {
    int left = 0, top = 0, width = 0, height = 0;
  };
  std::optional<Pane> pane_pixels() {
    std::optional<std::string> geometry = tmux({"display", "-p", "-t", "main:0.1",
                                                "#{pane_left} #{pane_top} #{pane_width} #{pane_height} "
                                                "#{client_width} #{client_height}"});
    std::optional<std::pair<int, int>> size = server_.window_size(*window_);
    if (!geometry || !size) return std::nullopt;
    int left = 0, top = 0, columns = 0, rows = 0, client_columns = 0, client_rows = 0;
    std::istringstream(*geometry) >> left >> top >> columns >> rows >> client_columns >> client_rows;
    if (client_columns <= 0 || client_rows <= 0) return std::nullopt;
    const int cell_width = size->first / client_columns, cell_height = size->second / client_rows;
    return Pane{left * cell_width, (top + 1) * cell_height, columns * cell_width, rows * cell_height};
  }

  // A screenshot of the window, cut to the pane as it is before and after it (the window, and
  // with it the pane, may still be taking its size).
  std::optional<Image> pane_shot(const std::string& name) {
    std::optional<Pane> before = pane_pixels();
    std::optional<Image> shot = server_.screenshot(*window_, folder_.file(name));
    std::optional<Pane> after = pane_pixels();
    if (!before || !shot || !after || before->left != after->left || before->top != after->top ||
        before->width != after->width || before->height != after->height)
      return std::nullopt;
    pane_ = *after;
    return terminal_test::cut(*shot, pane_.left, pane_.top, pane_.width, pane_.height);
  }

  Child start_kitty(const std::vector<std::string>& command) {
    std::vector<std::string> argv = {KITTY_PROGRAM, "--config", "NONE", "--class", "zendok-kitty",
                                     "-o", "window_padding_width=0", "-o", "initial_window_width=1000",
                                     "-o", "initial_window_height=700", "-o", "remember_window_size=no"};
    argv.insert(argv.end(), command.begin(), command.end());
    return window_test::start(argv, server_.environment({"LIBGL_ALWAYS_SOFTWARE=1"}));
  }

  std::optional<std::string> tmux(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {TMUX_PROGRAM, "-L", socket_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Finished finished = run(argv, server_.environment(), 10s);
    if (finished.exit_code != 0) return std::nullopt;
    return finished.output;
  }

  // Space, and the program's exit code once it has ended.
  int end_with_space() {
    if (!server_.activate(*window_) || !server_.xdotool({"keydown", "space", "sleep", "0.15", "keyup", "space"}))
      return -1;
    for (const Clock::time_point end = Clock::now() + 30s; !std::filesystem::exists(exit_file_) && Clock::now() < end;)
      std::this_thread::sleep_for(50ms);
    std::ifstream exit_code(exit_file_);
    int code = -1;
    exit_code >> code;
    return code;
  }

  void TearDown() override {
    tmux({"kill-server"});
    kitty_.stop();
  }

  TemporaryDirectory folder_;
  const std::string socket_ = "zendok-tmux-window-" + std::to_string(getpid());
  std::optional<Image> held_;
  XServer server_;
  Child kitty_;
  std::optional<std::string> window_;
  std::string exit_file_;
  Pane pane_;
};

TEST_F(TmuxInKitty, PassedThroughThePictureIsTheHeadlessOneEnlargedAndCentredInThePane) {
  start(true);
  ASSERT_TRUE(window_);
  terminal_test::Found found;
  found.wrong = "no screenshot";
  for (const Clock::time_point end = Clock::now() + 60s; found.wrong && Clock::now() < end;) {
    std::optional<Image> shot = pane_shot("shot.png");
    if (shot) found = terminal_test::find_enlarged(*shot, *held_);
    if (found.wrong) std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(found.wrong) << *found.wrong;
  const int width = held_->width * found.factor, height = held_->height * found.factor;
  EXPECT_EQ(found.left, (pane_.width - width) / 2);
  EXPECT_EQ(found.top, (pane_.height - height) / 2);

  EXPECT_EQ(end_with_space(), 0);
  // The credits, and no picture left over them.
  std::optional<Image> after;
  for (const Clock::time_point end = Clock::now() + 10s; Clock::now() < end;) {
    after = pane_shot("after.png");
    if (after && terminal_test::find_enlarged(*after, *held_).wrong) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(after);
  EXPECT_TRUE(terminal_test::find_enlarged(*after, *held_).wrong) << "the picture stays after the run";
}

TEST_F(TmuxInKitty, WithoutPassthroughThePaneGetsCells) {
  start(false);
  ASSERT_TRUE(window_);
  bool cells = false;
  for (const Clock::time_point end = Clock::now() + 60s; !cells && Clock::now() < end;) {
    std::optional<std::string> pane = tmux({"capture-pane", "-p", "-t", "main:0.1"});
    cells = pane && pane->find(half_block) != std::string::npos;
    if (!cells) std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(cells) << "no fire in cells";
  std::optional<Image> shot;
  for (const Clock::time_point end = Clock::now() + 10s; !shot && Clock::now() < end;) shot = pane_shot("shot.png");
  ASSERT_TRUE(shot);
  EXPECT_TRUE(terminal_test::find_enlarged(*shot, *held_).wrong) << "a picture shown";
  EXPECT_EQ(end_with_space(), 0);
}

}  // namespace
