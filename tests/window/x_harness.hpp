#pragma once
// What the window tests drive the programs with: an X server of the test's own (Xvfb on a
// display number it picks itself) with an optional window manager, and the X tools that
// find, move, key and photograph a window.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "png_file.hpp"
#include "program_run.hpp"
#include "xvfb_server.hpp"

namespace window_test {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

using test_support::Child;
using test_support::Finished;

using test_support::clean_environment;
using test_support::run;
using test_support::TemporaryDirectory;

// Starts a program, looked up in PATH, with this whole environment.
Child start(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

// A PNG file as 8-bit RGB (indexed captures and screenshots alike).
using Image = test_support::PngFile;
using test_support::read_png;

class XServer {
 public:
  ~XServer();
  // Starts Xvfb with one screen of this size; with a window manager, also openbox, and
  // returns once it manages the screen. `options` go to Xvfb.
  bool start(int width, int height, bool window_manager, std::string& error,
             const std::vector<std::string>& options = {});
  // clean_environment() with DISPLAY set to this server, plus `extra`.
  std::vector<std::string> environment(const std::vector<std::string>& extra = {}) const;
  // An X tool run against this server: its output, or nothing if it failed.
  std::optional<std::string> tool(const std::vector<std::string>& argv, Milliseconds timeout = 10s) const;

  // The visible top-level window of this class, once it has appeared.
  std::optional<std::string> find_window(const std::string& window_class, Milliseconds timeout = 10s) const;
  // Its size as xwininfo reports it.
  std::optional<std::pair<int, int>> window_size(const std::string& window) const;
  // Waits until the window has this size.
  bool wait_for_size(const std::string& window, int width, int height, Milliseconds timeout = 10s) const;
  // A screenshot of the window, kept in `path` (PNG).
  std::optional<Image> screenshot(const std::string& window, const std::string& path) const;
  // Gives the window the focus and returns once the server has given it: xdotool's key
  // events go to the focused window.
  bool activate(const std::string& window) const;
  // xdotool with these arguments (key, keydown, keyup, sleep, windowsize, ...).
  bool xdotool(const std::vector<std::string>& arguments) const;
  // Ends the window manager and the server, as a session that goes away.
  void stop();
  // Its display name, ":N".
  const std::string& display() const { return display_; }

 private:
  std::string display_;
  test_support::XvfbServer server_;
  Child window_manager_;
};

}  // namespace window_test
