#pragma once
// Where a screenshot of a terminal's window shows a picture enlarged by a whole factor,
// found from what is lit in both, and whether every pixel is the picture's.

#include <optional>
#include <string>

#include "png_file.hpp"

namespace terminal_test {

using Image = test_support::PngFile;

struct Found {
  int left = 0, top = 0, factor = 0;  // the enlarged picture's corner in the screenshot
  std::optional<std::string> wrong;   // what is wrong, or nothing
};

// `tolerance`: the most a channel may differ from the picture's (0: exactly).
Found find_enlarged(const Image& shot, const Image& picture, int tolerance = 0);

// The part of the image from (left, top), `width` x `height`, cut to the image.
Image cut(const Image& image, int left, int top, int width, int height);

// What the fire shows from the first Pause of `keys` on, from a headless run of `program`,
// written to `png` on the way; nothing if that failed.
std::optional<Image> held_picture(const std::string& program, const std::string& keys, const std::string& png);

}  // namespace terminal_test
