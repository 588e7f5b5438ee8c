#pragma once
// A screenshot held to the picture the program staged: what a monitor shows of it, in the
// 4:3 rectangle the window gives it, black around it.

#include <optional>
#include <string>

#include "capture_clock.hpp"
#include "x_harness.hpp"

namespace window_test {

struct Rect {
  int x, y, width, height;
};

// Checks a screenshot against the picture as a monitor shows it: black outside `rect`,
// and inside, wherever the picture is one colour all around the point shown, that colour.
// Around a point means the neighbouring picture pixels on an axis the picture is
// stretched by a fraction, and the pixel alone on an axis stretched by a whole number:
// there no pixel may be mixed with its neighbour, or the picture is not sharp.
// What is wrong with the screenshot as a view of the picture; nothing when it shows it.
std::optional<std::string> mismatch(const Image& shot, const Image& picture, Rect rect);

// A test failure saying what is wrong, unless the screenshot shows the picture.
void expect_shows(const Image& shot, const Image& picture, Rect rect);

// A screenshot of a program that goes on drawing while it is taken, held to each of the
// pictures its capture staged for retraces `last` down to `first`.
struct StagedMatch {
  // The newest of them the screenshot shows; nothing when it shows none.
  std::optional<Image> picture;
  // What is wrong with it as a view of each one tried, a line each ("\n  retrace N: ...").
  std::string tried;
};
StagedMatch match_staged(const Image& shot, const CaptureClock& clock, int first, int last, Rect rect);

}  // namespace window_test
