/*
 * Paints each canvas row from left to right edge, so nothing of an earlier picture remains and the
 * buffer needs no clearing. Pixels beyond the canvas width in a wider pitch are left alone.
 */
#include "host/capture/canvas.hpp"

#include <algorithm>

namespace host {

void draw_canvas(const RgbPicture& picture, uint32_t* canvas, ptrdiff_t pitch) {
  const Placement at = place(picture.width, picture.height);
  const int right = at.left + picture.width * at.factor;
  const int bottom = at.top + picture.height * at.factor;
  for (int y = 0; y < canvas_height; ++y) {
    uint32_t* row = canvas + y * pitch;
    if (y < at.top || y >= bottom) {
      std::fill(row, row + canvas_width, 0u);
      continue;
    }
    std::fill(row, row + at.left, 0u);
    std::fill(row + right, row + canvas_width, 0u);
    // Division repeats source rows: at factor 2 and top 0, canvas rows 0 and 1 both read row 0.
    const uint32_t* source = picture.pixels.data() + static_cast<size_t>((y - at.top) / at.factor) * picture.width;
    if (at.factor == 1) {
      std::copy(source, source + picture.width, row + at.left);
      continue;
    }
    uint32_t* out = row + at.left;
    for (int x = 0; x < picture.width; ++x) out = std::fill_n(out, at.factor, source[x]);
  }
}

}  // namespace host
