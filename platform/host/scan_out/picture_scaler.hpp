#pragma once
// Draws a scanned-out picture into a window-sized buffer of 0x00RRGGBB pixels: the picture
// enlarged into the 4:3 rectangle as picture_layout.hpp describes, and the black bars around
// it when the buffer is new. Done on the CPU so the window needs nothing from the graphics
// driver but a plain copy.

#include <stdint.h>

#include <vector>

#include "host/scan_out/picture.hpp"
#include "host/scan_out/scaler_rows.hpp"
#include "host/scan_out/picture_layout.hpp"

namespace host::scaling {

class PictureScaler {
 public:
  // The fastest code the processor runs, or plain C++ only; both draw the same pixels.
  enum class Code { fastest, portable };
  explicit PictureScaler(Code code = Code::fastest);

  // Draws the picture into its rectangle of the drawable area and returns the rectangle;
  // nothing outside it is written. `pixels` holds drawable.height rows of `pitch` pixels
  // (pitch >= drawable.width). An empty picture leaves the rectangle black.
  Rect draw(const RgbPicture& picture, Size drawable, uint32_t* pixels, int pitch);

  // Only the window rows that show these picture rows, over a buffer that holds the same
  // picture as it was before they changed; returns the part of the rectangle drawn.
  Rect draw(const RgbPicture& picture, Size drawable, uint32_t* pixels, int pitch, PictureRows rows);

  // Blackens everything around the picture rectangle: once for every new buffer.
  static void draw_bars(Size drawable, uint32_t* pixels, int pitch);

 private:
  void plan(Size picture, Size drawable);
  // The widened picture row `row`, made on first use; two are kept, as window rows only
  // ever need a row and the one after it. A row is widened straight into the first window
  // row that is a plain copy of it, when that row is drawn this time: one copy fewer.
  const uint32_t* widened(const RgbPicture& picture, int row);

  const RowCode* code_;
  Size picture_size_;
  Size drawable_;
  Rect rect_;
  ColumnPlan columns_;
  std::vector<Tap> rows_;
  std::vector<int> home_;  // per picture row: the first window row copying it, or -1
  // The draw in progress: the rectangle's top-left pixel, the pitch, the window rows drawn.
  uint32_t* top_left_ = nullptr;
  int pitch_ = 0, top_ = 0, bottom_ = 0;
  std::vector<uint32_t> widened_[2];
  int widened_row_[2] = {-1, -1};
  const uint32_t* widened_at_[2] = {nullptr, nullptr};
};

}  // namespace host::scaling
