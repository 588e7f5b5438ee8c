/*
 * Enlarges a picture into the window buffer in two stages: each picture row is stretched to the
 * rectangle's width, then window rows are copied from one stretched row or blended from two. The
 * plan made for the current sizes is kept between calls, while the stretched rows are valid for
 * one draw only. The bars around the rectangle are painted separately by draw_bars, so draw leaves
 * them untouched.
 */
#include "host/window/picture_scaler.hpp"

#include <stddef.h>
#include <string.h>

namespace host::window {

namespace {

// The count guard matters: a negative width cast to size_t would become a huge length.
void fill_black(uint32_t* row, int count) {
  if (count > 0) memset(row, 0, static_cast<size_t>(count) * sizeof(uint32_t));
}

}  // namespace

PictureScaler::PictureScaler(Code code) {
  // A null from avx2_rows falls back to the portable code, so code_ is set either way.
  code_ = code == Code::fastest ? avx2_rows() : nullptr;
  if (code_ == nullptr) code_ = &portable_rows;
}

void PictureScaler::plan(Size picture, Size drawable) {
  // Taps depend on the two sizes alone, so an unchanged pair costs nothing per frame.
  if (picture == picture_size_ && drawable == drawable_) return;
  picture_size_ = picture;
  drawable_ = drawable;
  rect_ = picture_rect(drawable);
  columns_ = plan_columns(axis_taps(picture.width, rect_.width), picture.width);
  rows_ = axis_taps(picture.height, rect_.height);
  for (std::vector<uint32_t>& row : widened_) row.assign(static_cast<size_t>(rect_.width), 0);
}

const uint32_t* PictureScaler::widened(const RgbPicture& picture, int row, uint32_t* into) {
  // Neighbouring rows differ in parity, so rows 6 and 7 take slots 0 and 1 and can be held
  // together; row 8 then replaces row 6.
  const int slot = row & 1;
  if (widened_row_[slot] != row) {
    uint32_t* out = into != nullptr ? into : widened_[slot].data();
    code_->widen(picture.pixels.data() + static_cast<size_t>(row) * picture.width, picture.width, columns_, out);
    widened_row_[slot] = row;
    // This may point into the window itself, so that window row must stay unchanged while later
    // rows read from it.
    widened_at_[slot] = out;
  }
  return widened_at_[slot];
}

Rect PictureScaler::draw(const RgbPicture& picture, Size drawable, uint32_t* pixels, int pitch) {
  if (drawable.width <= 0 || drawable.height <= 0) return {};
  plan({picture.width, picture.height}, drawable);
  const int width = rect_.width;
  // Pitch counts pixels, not bytes, as does the pointer arithmetic.
  uint32_t* top_left = pixels + static_cast<ptrdiff_t>(rect_.y) * pitch + rect_.x;
  if (width <= 0) return rect_;
  // A picture with too few pixels for its stated size is shown as black rather than read past its
  // end.
  if (picture.width == 0 || picture.height == 0 ||
      picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height) {
    for (int y = 0; y < rect_.height; ++y) fill_black(top_left + static_cast<ptrdiff_t>(y) * pitch, width);
    return rect_;
  }

  // Window rows in order; each picture row is widened once, just before its first use,
  // so the rows worked on stay in the cache and the window is written in one pass.
  widened_row_[0] = widened_row_[1] = -1;
  const size_t row_bytes = static_cast<size_t>(width) * sizeof(uint32_t);
  for (int y = 0; y < rect_.height; ++y) {
    uint32_t* out = top_left + static_cast<ptrdiff_t>(y) * pitch;
    const Tap tap = rows_[static_cast<size_t>(y)];
    if (tap.weight == 0) {
      // A window row that is a picture row's first copy is where that row is widened.
      const uint32_t* copy = widened(picture, tap.first, out);
      // When the row was widened earlier, the pointer differs from out and the finished pixels are
      // copied.
      if (copy != out) memcpy(out, copy, row_bytes);
    } else {
      const uint32_t* upper = widened(picture, tap.first, nullptr);
      code_->blend(upper, widened(picture, tap.second, nullptr), tap.weight, width, out);
    }
  }
  return rect_;
}

void PictureScaler::draw_bars(Size drawable, uint32_t* pixels, int pitch) {
  const Rect rect = picture_rect(drawable);
  for (int y = 0; y < drawable.height; ++y) {
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    if (y < rect.y || y >= rect.y + rect.height || rect.width <= 0) {
      fill_black(row, drawable.width);
      continue;
    }
    fill_black(row, rect.x);
    fill_black(row + rect.x + rect.width, drawable.width - rect.x - rect.width);
  }
}

}  // namespace host::window
