#pragma once
// Where the picture goes in the window, and how it is enlarged. A VGA monitor shows
// 320 x 200 and 720 x 400 alike on a 4:3 tube, so both are stretched to the largest 4:3
// rectangle the window holds, with black bars around it. To keep pixels sharp the picture
// is first enlarged by a whole number (nearest neighbour) to at least that rectangle, and
// only that copy is smoothed down to its size: every picture row becomes the same number of
// rows before the final stretch, so none looks doubled and its neighbour not.

#include <stdint.h>

#include <vector>

namespace host::scaling {

struct Size {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(Rect, Rect) = default;
};

// The window's size at opening: the largest of 640 x 480, 960 x 720, 1280 x 960, ...
// (multiples of 320 x 240) that fits the usable screen area, leaving `decoration` rows
// for the title bar; 320 x 240 on a screen too small for 640 x 480.
Size opening_size(Size usable, int decoration);

// The largest 4:3 rectangle centred in a drawable area of this size.
Rect picture_rect(Size drawable);

// The whole number a picture side of `picture` pixels is enlarged by first: the smallest
// that reaches `target` (1 when the picture is as large already).
int whole_factor(int picture, int target);

// One window pixel along one axis: picture pixels `first` and `second` mixed, `second`
// weighing weight / 256. `second` is `first` or the one after it, and the weight is 0
// wherever the window pixel lies inside one enlarged picture pixel.
struct Tap {
  uint16_t first = 0;
  uint16_t second = 0;
  uint16_t weight = 0;  // 0..255
  friend constexpr bool operator==(Tap, Tap) = default;
};

// The taps of `target` window pixels showing `picture` pixels along one axis: the
// picture enlarged by whole_factor, then that copy sampled linearly at the window pixels'
// centres (as a GPU's linear filter does).
std::vector<Tap> axis_taps(int picture, int target);

}  // namespace host::scaling
