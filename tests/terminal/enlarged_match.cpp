/*
 * Locates a picture inside a screenshot by comparing the bounding boxes of their non-black pixels,
 * then checks every enlarged pixel against its source. The ratio of the boxes gives the factor,
 * and the factor gives the corner, so each step relies on the checks before it. The reference
 * picture comes from a headless run that writes a PNG, which is read back.
 */
#include "enlarged_match.hpp"

#include <stdlib.h>

#include <algorithm>
#include <chrono>

#include "program_run.hpp"

namespace terminal_test {

namespace {

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// Any nonzero pixel counts as lit, with no tolerance, so a faint background in a screenshot widens
// its box. The box starts inside out, and an all-black image leaves it so, which reads as empty.
Box lit_box(const Image& image) {
  Box box{image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.at(x, y) != 0) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
  return box;
}

bool close(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8)
    if (abs(int(a >> shift & 255) - int(b >> shift & 255)) > tolerance) return false;
  return true;
}

}  // namespace

Found find_enlarged(const Image& shot, const Image& picture, int tolerance) {
  Found found;
  const Box lit = lit_box(picture), shown = lit_box(shot);
  if (shown.right < shown.left) {
    found.wrong = "nothing lit";
    return found;
  }
  // Both axes must divide evenly by the same factor: 300 x 180 shown as 600 x 360 gives 2, while
  // 600 x 361 is refused.
  if (shown.width() % lit.width() != 0 || shown.width() / lit.width() != shown.height() / lit.height() ||
      shown.height() % lit.height() != 0) {
    found.wrong = "lit " + std::to_string(shown.width()) + " x " + std::to_string(shown.height()) +
                  ", no whole enlargement of " + std::to_string(lit.width()) + " x " + std::to_string(lit.height());
    return found;
  }
  found.factor = shown.width() / lit.width();
  // The lit part may start inside the picture, so its enlarged margin is taken off: lit from 10,
  // shown from 100 at factor 2, puts the corner at 80.
  found.left = shown.left - lit.left * found.factor;
  found.top = shown.top - lit.top * found.factor;
  // Keeps the pixel loop below within the screenshot.
  if (found.left < 0 || found.top < 0 || found.left + picture.width * found.factor > shot.width ||
      found.top + picture.height * found.factor > shot.height) {
    found.wrong = "the enlarged picture would not fit the window";
    return found;
  }
  size_t wrong = 0;
  for (int y = 0; y < picture.height * found.factor; ++y)
    for (int x = 0; x < picture.width * found.factor; ++x)
      wrong += !close(shot.at(found.left + x, found.top + y), picture.at(x / found.factor, y / found.factor), tolerance);
  if (wrong != 0) found.wrong = std::to_string(wrong) + " pixels wrong at factor " + std::to_string(found.factor);
  return found;
}

Image cut(const Image& image, int left, int top, int width, int height) {
  Image part;
  part.width = std::max(0, std::min(width, image.width - left));
  part.height = std::max(0, std::min(height, image.height - top));
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x) part.pixels.push_back(image.at(left + x, top + y));
  return part;
}

std::optional<Image> held_picture(const std::string& program, const std::string& keys, const std::string& png) {
  // `keys` is a whole environment entry, name included.
  test_support::Finished headless = test_support::run(
      {program},
      test_support::clean_environment({"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=21:47:05.33", keys, "ZENDOK_LIMIT=3s",
                                       "ZENDOK_CAPTURE=" + png}),
      std::chrono::seconds(60));
  if (headless.exit_code != 124) return std::nullopt;
  return test_support::read_png(png);
}

}  // namespace terminal_test
