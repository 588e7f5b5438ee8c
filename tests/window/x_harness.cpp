/*
 * Runs a private X display for a test and drives the windows on it by starting command-line X
 * tools and reading their exit codes and printed text. start() has to come first, since it sets
 * the display name that environment() puts into each tool's environment. Window queries and
 * actions go through tool(), which turns a failed command into an empty optional. Where a result
 * takes time to show, the code polls with short sleeps until a deadline.
 */
#include "x_harness.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <sstream>
#include <thread>

namespace window_test {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

Child start(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  return Child({.arguments = argv, .environment = environment, .only_this_environment = true});
}

XServer::~XServer() { stop(); }

// The window manager goes first because it is a client of the server; the other order would take
// the display away from under it. The destructor calls this too, so after an explicit stop() both
// stops run a second time.
void XServer::stop() {
  window_manager_.stop();
  server_.stop();
}

bool XServer::start(int width, int height, bool window_manager, std::string& error,
                    const std::vector<std::string>& options) {
  if (!server_.start(width, height, {.environment = clean_environment(), .only_this_environment = true}, error,
                     options))
    return false;
  // Must be set before the window manager starts, as environment() builds DISPLAY from it.
  display_ = server_.display();
  if (!window_manager) return true;

  window_manager_ = window_test::start({"openbox", "--sm-disable"}, environment());
  // openbox claims the screen (_NET_SUPPORTING_WM_CHECK) well before it is ready for a
  // window: one mapped in between may never be shown. The client list comes last, as it
  // takes over the screen's windows.
  Clock::time_point deadline = Clock::now() + 10s;
  while (Clock::now() < deadline) {
    std::optional<std::string> check = tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST"});
    // xprop prints the "(WINDOW)" type only for a property that exists. An empty client list has
    // it too, so no window needs to be open for this to succeed.
    if (check && check->find("_NET_SUPPORTING_WM_CHECK(WINDOW): window id") != std::string::npos &&
        check->find("_NET_CLIENT_LIST(WINDOW)") != std::string::npos)
      return true;
    std::this_thread::sleep_for(50ms);
  }
  error = "openbox did not start";
  return false;
}

std::vector<std::string> XServer::environment(const std::vector<std::string>& extra) const {
  std::vector<std::string> environment = clean_environment(extra);
  environment.push_back("DISPLAY=" + display_);
  return environment;
}

std::optional<std::string> XServer::tool(const std::vector<std::string>& argv, Milliseconds timeout) const {
  Finished finished = run(argv, environment(), timeout);
  // Success without output gives an empty string, not nullopt, so a caller that needs text must
  // check for both.
  if (finished.exit_code != 0) return std::nullopt;
  return finished.output;
}

std::optional<std::string> XServer::find_window(const std::string& window_class, Milliseconds timeout) const {
  Clock::time_point deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    std::optional<std::string> found = tool({"xdotool", "search", "--onlyvisible", "--class", window_class});
    // xdotool prints one id per line, so "4194305\n4194310\n" gives "4194305".
    if (found && !found->empty()) return found->substr(0, found->find('\n'));
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

std::optional<std::pair<int, int>> XServer::window_size(const std::string& window) const {
  std::optional<std::string> info = tool({"xwininfo", "-id", window});
  if (!info) return std::nullopt;
  std::istringstream lines(*info);
  std::string line;
  int width = -1, height = -1;
  while (std::getline(lines, line)) {
    size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos) continue;
    // For "  Width: 1024" at is 2, and atoi skips the blank after the colon. "  Border width: 0"
    // begins with another word, so it does not match.
    if (line.compare(at, 6, "Width:") == 0) width = atoi(line.c_str() + at + 6);
    if (line.compare(at, 7, "Height:") == 0) height = atoi(line.c_str() + at + 7);
  }
  if (width < 0 || height < 0) return std::nullopt;
  return std::pair{width, height};
}

bool XServer::wait_for_size(const std::string& window, int width, int height, Milliseconds timeout) const {
  Clock::time_point deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (window_size(window) == std::pair{width, height}) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

std::optional<Image> XServer::screenshot(const std::string& window, const std::string& path) const {
  if (!tool({"import", "-window", window, "-depth", "8", "png24:" + path})) return std::nullopt;
  return read_png(path);
}

bool XServer::activate(const std::string& window) const {
  if (!tool({"xdotool", "windowactivate", "--sync", window})) return false;
  // What the manager records as active is not yet the server's input focus, which is
  // where keys go.
  Clock::time_point deadline = Clock::now() + 5s;
  while (Clock::now() < deadline) {
    std::optional<std::string> focused = tool({"xdotool", "getwindowfocus"});
    // The ids are compared as text, so window must be in the decimal form xdotool prints, as
    // find_window() returns it; a hexadecimal id would never match.
    if (focused && focused->substr(0, focused->find('\n')) == window) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

bool XServer::xdotool(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return tool(argv).has_value();
}

}  // namespace window_test
