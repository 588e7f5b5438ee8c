/*
 * Compares screenshots with staged pictures by mapping each window pixel back to the picture pixel
 * under it and skipping places where scaling may have blended colours. mismatch does the
 * comparison and returns a description or nothing; expect_shows turns that into a test failure,
 * and match_staged repeats it over a range of retraces.
 */
#include "picture_match.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <sstream>
#include <utility>

namespace window_test {

std::optional<std::string> mismatch(const Image& shot, const Image& picture, Rect rect) {
  if (picture.width <= 0 || picture.height <= 0) return "an empty picture";
  // A picture 320 wide fills 960 exactly three times, so the reach is 0; in 666 there is a
  // remainder of 26, so neighbours count.
  const int reach_x = rect.width % picture.width == 0 ? 0 : 1;
  const int reach_y = rect.height % picture.height == 0 ? 0 : 1;
  long checked = 0, wrong = 0;
  std::string first_wrong;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      uint32_t expected = 0;
      const bool inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
      if (inside) {
        // Half a pixel is added to sample at the centre: at 3x, offset 3 gives 3.5 / 3, picture
        // column 1.
        const int px = static_cast<int>((x - rect.x + 0.5) * picture.width / rect.width);
        const int py = static_cast<int>((y - rect.y + 0.5) * picture.height / rect.height);
        expected = picture.at(px, py);
        bool uniform = true;
        for (int dy = -reach_y; dy <= reach_y && uniform; ++dy) {
          for (int dx = -reach_x; dx <= reach_x && uniform; ++dx) {
            int nx = std::clamp(px + dx, 0, picture.width - 1), ny = std::clamp(py + dy, 0, picture.height - 1);
            uniform = picture.at(nx, ny) == expected;
          }
        }
        if (!uniform) continue;
      }
      ++checked;
      const uint32_t got = shot.at(x, y);
      bool close = true;
      for (int shift = 0; shift <= 16; shift += 8) {
        // Each colour may be off by 2; the top byte is ignored.
        close = close && abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) <= 2;
      }
      // Counts every wrong pixel but describes only the first.
      if (!close && wrong++ == 0) {
        std::ostringstream where;
        where << "(" << x << "," << y << ") shows " << std::hex << got << " instead of " << expected;
        first_wrong = where.str();
      }
    }
  }
  // Most of the window is checked; a comparison that skips everything proves nothing.
  if (checked <= static_cast<long>(shot.width) * shot.height / 2) return "too few pixels of one colour to check";
  if (wrong != 0) return std::to_string(wrong) + " pixels wrong, first " + first_wrong;
  return std::nullopt;
}

void expect_shows(const Image& shot, const Image& picture, Rect rect) {
  const std::optional<std::string> wrong = mismatch(shot, picture, rect);
  // The message is evaluated only on failure, when `wrong` holds a value.
  EXPECT_FALSE(wrong.has_value()) << *wrong;
}

StagedMatch match_staged(const Image& shot, const CaptureClock& clock, int first, int last, Rect rect) {
  StagedMatch match;
  for (int retrace = last; retrace >= first; --retrace) {
    const std::optional<std::string> file = clock.picture_file(retrace);
    std::optional<Image> picture = file ? read_png(*file) : std::nullopt;
    if (!picture) continue;  // the newest, still being written
    const std::optional<std::string> wrong = mismatch(shot, *picture, rect);
    if (!wrong) {
      match.picture = std::move(picture);
      return match;
    }
    match.tried += "\n  retrace " + std::to_string(retrace) + ": " + *wrong;
  }
  return match;
}

}  // namespace window_test
