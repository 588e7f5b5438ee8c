#pragma once
// The one frame size of a recording: every picture enlarged into it by a whole factor,
// the same across and down, centred, with black around, so that each of its pixels can
// be taken back out.
//
//   720 x 400 text         as it is
//   320 x 200 mode 0x13    doubled to 640 x 400, 40 black columns either side

#include <stddef.h>
#include <stdint.h>

#include "host/scan_out/picture.hpp"

namespace host {

inline constexpr int canvas_width = 720;
inline constexpr int canvas_height = 400;

struct Placement {
  int factor = 1;
  int left = 0;
  int top = 0;
};

// The largest whole factor that fits, and where the enlarged picture lies.
constexpr Placement place(int width, int height) {
  int across = canvas_width / width, down = canvas_height / height;
  int factor = across < down ? across : down;
  if (factor < 1) factor = 1;
  return {factor, (canvas_width - width * factor) / 2, (canvas_height - height * factor) / 2};
}

// Draws the whole canvas (pitch in pixels): the picture as placed, black around it.
void draw_canvas(const RgbPicture& picture, uint32_t* canvas, ptrdiff_t pitch);

}  // namespace host
