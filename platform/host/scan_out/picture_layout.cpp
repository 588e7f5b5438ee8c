/*
 * Works out the picture's geometry in whole pixels: the window's opening size, the centred 4:3
 * rectangle, and per axis the taps that say which picture pixels a window pixel mixes. axis_taps
 * takes its enlargement from whole_factor, and sizes of zero or less give an empty rectangle, a
 * factor of 1 or no taps.
 */
#include "host/scan_out/picture_layout.hpp"

#include <stddef.h>

namespace host::scaling {

Size opening_size(Size usable, int decoration) {
  int step = 2;
  while (320 * (step + 1) <= usable.width && 240 * (step + 1) + decoration <= usable.height) ++step;
  // The loop starts at 2 without testing it, so 640 x 480 itself is checked here.
  if (320 * step > usable.width || 240 * step + decoration > usable.height) step = 1;
  return {320 * step, 240 * step};
}

Rect picture_rect(Size drawable) {
  if (drawable.width <= 0 || drawable.height <= 0) return {};
  int height = drawable.width * 3 / 4;
  if (height > drawable.height) height = drawable.height;
  int width = height * 4 / 3;
  return {(drawable.width - width) / 2, (drawable.height - height) / 2, width, height};
}

int whole_factor(int picture, int target) {
  if (picture <= 0 || target <= picture) return 1;
  return (target + picture - 1) / picture;
}

std::vector<Tap> axis_taps(int picture, int target) {
  std::vector<Tap> taps;
  if (picture <= 0 || target <= 0) return taps;
  taps.reserve(static_cast<size_t>(target));
  const int64_t factor = whole_factor(picture, target);
  const int64_t enlarged = picture * factor;
  const int64_t last = enlarged - 1;
  // Window pixel i samples the enlarged copy at u = (i + 1/2) * enlarged / target - 1/2,
  // kept as the fraction (2i + 1) * enlarged - target over 2 * target.
  const int64_t denominator = 2 * static_cast<int64_t>(target);
  for (int64_t i = 0; i < target; ++i) {
    // Never negative: the enlarged copy is at least as long as the target.
    const int64_t numerator = (2 * i + 1) * enlarged - target;
    int64_t left = numerator / denominator;
    int64_t fraction = numerator % denominator;
    if (left >= last) {
      left = last;
      fraction = 0;
    }
    Tap tap;
    tap.first = static_cast<uint16_t>(left / factor);
    tap.second = static_cast<uint16_t>((left + 1 <= last ? left + 1 : last) / factor);
    // 320 pixels on 1440 are enlarged by 5; window pixel 4 falls at 4.5 of that copy, between
    // picture pixels 0 and 1, with weight 128.
    if (tap.second != tap.first) tap.weight = static_cast<uint16_t>((fraction * 256 + denominator / 2) / denominator);
    if (tap.weight == 0) tap.second = tap.first;
    // Rounding can give 256, beyond the range of a weight: that is the second pixel alone.
    if (tap.weight > 255) {
      tap.first = tap.second;
      tap.weight = 0;
    }
    taps.push_back(tap);
  }
  return taps;
}

}  // namespace host::scaling
