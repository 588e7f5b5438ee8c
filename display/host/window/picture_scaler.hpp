#pragma once
// Draws a scanned-out picture into a window-sized buffer of 0x00RRGGBB pixels: black bars
// around the 4:3 rectangle, the picture enlarged into it as window_layout.hpp describes.
// Done on the CPU so the window needs nothing from the graphics driver but a plain copy.

#include <stdint.h>

#include <vector>

#include "host/scan_out/picture.hpp"
#include "host/window/window_layout.hpp"

namespace host::window {

class PictureScaler {
 public:
  // `pixels` holds drawable.height rows of `pitch` pixels (pitch >= drawable.width).
  void draw(const RgbPicture& picture, Size drawable, uint32_t* pixels, int pitch);

 private:
  void plan(Size picture, Size drawable);

  Size picture_size_;
  Size drawable_;
  Rect rect_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<uint32_t> widened_;  // every picture row stretched to the rectangle's width
};

}  // namespace host::window
