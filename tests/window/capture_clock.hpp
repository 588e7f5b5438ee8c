#pragma once
// The clock of a program in a window, read from outside: a run with ZENDOK_CAPTURE=DIR/
// stages one picture per retrace in DIR as its own clock passes it, so the newest picture
// there says how far the program has got, whatever the wall clock says.

#include <chrono>
#include <optional>
#include <string>

namespace window_test {

class CaptureClock {
 public:
  // The folder named in ZENDOK_CAPTURE (without its slash).
  explicit CaptureClock(std::string folder) : folder_(std::move(folder)) {}

  // The newest retrace with a picture, staged or already in place; -1 before the first.
  int retrace() const;
  // The file of this retrace's picture, staged or in place, if there is one now.
  std::optional<std::string> picture_file(int retrace) const;
  // Waits until the program's clock reaches this retrace; false at the time-out.
  bool wait_for(int retrace, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Waits until the program has drawn what the window was told before this call (a new
  // size, the focus). It takes in the window's events before it runs more than 100 ms
  // ahead of the wall clock, and draws at the next retrace that is not late: so 200 ms of
  // its clock, then two retraces more, as the retraces of a catch-up after a stall go by
  // undrawn.
  bool wait_for_redraw(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  std::string folder_;
};

}  // namespace window_test
