#pragma once
// What the window tests drive the programs with: child processes that never outlive the
// test (killed on destruction, and by the kernel if the test itself dies), an X server of
// the test's own (Xvfb on a display number it picks itself) with an optional window
// manager, and the X tools that find, move, key and photograph a window.

#include <sys/types.h>
#include <stdint.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace window_test {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

// A running program. Its exit code, or 128 + the signal that ended it.
class Child {
 public:
  Child() = default;
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  ~Child();

  // argv[0] is looked up in PATH; `environment` is the child's whole environment.
  // `input` becomes its standard input, `output` its standard output and error (-1:
  // /dev/null; a terminal becomes its controlling terminal); `keep_fd` is handed on as
  // descriptor 3.
  static Child start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                     int input = -1, int output = -1, int keep_fd = -1);

  bool started() const { return pid_ > 0; }
  // The exit code once it has ended within the timeout; nothing if it is still running.
  std::optional<int> wait_for(Milliseconds timeout);
  bool running() { return !wait_for(0ms).has_value(); }
  void stop();  // SIGTERM, then SIGKILL if it lingers; reaped either way

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  std::optional<int> exit_code_;
};

struct Finished {
  int exit_code = -1;  // -1: killed at the timeout
  std::string output;  // standard output and error together
};

// Runs a program to its end (or kills it at the timeout), keeping what it wrote.
Finished run(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             Milliseconds timeout = 10s);

// This process's environment without anything that picks a display or drives the
// programs, plus `extra` ("NAME=value").
std::vector<std::string> clean_environment(const std::vector<std::string>& extra = {});

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A PNG file as 8-bit RGB (indexed captures and screenshots alike).
std::optional<Image> read_png(const std::string& path);

class XServer {
 public:
  ~XServer();
  // Starts Xvfb with one screen of this size; with a window manager, also openbox, and
  // returns once it manages the screen.
  bool start(int width, int height, bool window_manager, std::string& error);
  // clean_environment() with DISPLAY set to this server, plus `extra`.
  std::vector<std::string> environment(const std::vector<std::string>& extra = {}) const;
  // An X tool run against this server: its output, or nothing if it failed.
  std::optional<std::string> tool(const std::vector<std::string>& argv, Milliseconds timeout = 10s) const;

  // The visible top-level window of this class, once it has appeared.
  std::optional<std::string> find_window(const std::string& window_class, Milliseconds timeout = 10s) const;
  // Its size as xwininfo reports it.
  std::optional<std::pair<int, int>> window_size(const std::string& window) const;
  // Waits until the window has this size.
  bool wait_for_size(const std::string& window, int width, int height, Milliseconds timeout = 5s) const;
  // A screenshot of the window, kept in `path` (PNG).
  std::optional<Image> screenshot(const std::string& window, const std::string& path) const;
  // Gives the window the focus; xdotool's key events go to the focused window.
  bool activate(const std::string& window) const;
  // xdotool with these arguments (key, keydown, keyup, sleep, windowsize, ...).
  bool xdotool(const std::vector<std::string>& arguments) const;

 private:
  std::string display_;
  Child server_;
  Child window_manager_;
};

// A fresh directory for one test's files, removed with everything in it at the end.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace window_test
