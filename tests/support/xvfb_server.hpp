#pragma once
// An X server of a test's own: Xvfb on a display number it picks itself, on which no other
// test's server can be, that keeps running unchanged when its last client leaves.

#include <string>
#include <vector>

#include "child_process.hpp"

namespace test_support {

class XvfbServer {
 public:
  // Starts Xvfb with one screen of this size, with `command`'s environment and log (its
  // arguments and descriptor 3 are the server's own), and returns once the server takes
  // connections; false, with `error` saying why, if it did not come up. `options` go to
  // Xvfb after its own (`-extension MIT-SHM`: a server that shares no memory, as a remote one).
  bool start(int width, int height, Command command, std::string& error, const std::vector<std::string>& options = {});
  // ":N", once started.
  const std::string& display() const { return display_; }
  bool running() { return server_.running(); }
  void stop() { server_.stop(); }

 private:
  Child server_;
  std::string display_;
};

}  // namespace test_support
