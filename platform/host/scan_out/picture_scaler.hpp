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
  // Who reads the buffer next. The display server does for a window: the fastest code then
  // stores past the cache (see RowCode::store). This process does for a video frame, which
  // is read at once: it is stored through the cache.
  enum class Reader { display, this_process };
  explicit PictureScaler(Code code = Code::fastest, Reader reader = Reader::display);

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
  // ever need a row and the one after it.
  const uint32_t* widened(const RgbPicture& picture, int row);

  const RowCode* code_;
  void (*store_)(const uint32_t* row, int count, uint32_t* out);
  void (*stored_)();
  Size picture_size_;
  Size drawable_;
  Rect rect_;
  ColumnPlan columns_;
  std::vector<Tap> rows_;
  // Rows of the rectangle's width made here, where they stay in the cache, and only then
  // stored into the window: two widened picture rows, and a mixed window row.
  std::vector<uint32_t> widened_[2];
  int widened_row_[2] = {-1, -1};
  std::vector<uint32_t> mixed_;
};

}  // namespace host::scaling
