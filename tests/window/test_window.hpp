#pragma once
// A plain window of the test's own, as a screensaver gives one to the program it runs: made
// and mapped on the test's server through a connection of the test's, white until something
// draws in it, destroyed with its handle.

#include <stdint.h>

#include <string>

namespace window_test {

class TestWindow {
 public:
  TestWindow() = default;
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  ~TestWindow();

  // Returns once the server has mapped it.
  bool open(const std::string& display, int width, int height, std::string& error);
  uint32_t number() const { return window_; }
  // As the screensaver's owner may resize it; returns once the server has.
  bool resize(int width, int height);
  // As xdotool, xwininfo and import take it.
  std::string id() const { return std::to_string(window_); }

 private:
  void* connection_ = nullptr;
  uint32_t window_ = 0;
};

}  // namespace window_test
