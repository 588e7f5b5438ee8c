/*
 * Stretches a picture one window row at a time: the one or two picture rows it needs are widened
 * to the rectangle's width, blended by the row's tap, and stored into the buffer. draw() first
 * brings the plan up to date, which rebuilds the taps and row buffers only when a size has
 * changed. Plan and row buffers belong to the scaler, so two draws on the same one must not
 * overlap.
 */
#include "host/scan_out/picture_scaler.hpp"

#include <stddef.h>
#include <string.h>

namespace host::scaling {

namespace {

void fill_black(uint32_t* row, int count) {
  if (count > 0) memset(row, 0, static_cast<size_t>(count) * sizeof(uint32_t));
}

}  // namespace

PictureScaler::PictureScaler(Code code, Reader reader) {
  // avx2_rows() may give null, and the portable rows then do the work. The reader affects only how
  // finished rows are stored; widening and blending use the chosen code either way.
  code_ = code == Code::fastest ? avx2_rows() : nullptr;
  if (code_ == nullptr) code_ = &portable_rows;
  const RowCode& stores = reader == Reader::display ? *code_ : portable_rows;
  store_ = stores.store;
  stored_ = stores.stored;
}

void PictureScaler::plan(Size picture, Size drawable) {
  // The tables depend on the sizes alone. Changed pixels are draw()'s concern: it forgets the
  // widened rows each time.
  if (picture == picture_size_ && drawable == drawable_) return;
  picture_size_ = picture;
  drawable_ = drawable;
  rect_ = picture_rect(drawable);
  columns_ = plan_columns(axis_taps(picture.width, rect_.width), picture.width);
  rows_ = axis_taps(picture.height, rect_.height);
  for (std::vector<uint32_t>& row : widened_) row.assign(static_cast<size_t>(rect_.width), 0);
  mixed_.assign(static_cast<size_t>(rect_.width), 0);
}

const uint32_t* PictureScaler::widened(const RgbPicture& picture, int row) {
  // A row and the one after it differ in the lowest bit, so both fit at once and widening the
  // second leaves the first intact for the blend. Going from rows 4 and 5 to 5 and 6 replaces only
  // 4.
  const int slot = row & 1;
  if (widened_row_[slot] != row) {
    code_->widen(picture.pixels.data() + static_cast<size_t>(row) * picture.width, picture.width, columns_,
                 widened_[slot].data());
    widened_row_[slot] = row;
  }
  return widened_[slot].data();
}

Rect PictureScaler::draw(const RgbPicture& picture, Size drawable, uint32_t* pixels, int pitch) {
  return draw(picture, drawable, pixels, pitch, {0, picture.height});
}

Rect PictureScaler::draw(const RgbPicture& picture, Size drawable, uint32_t* pixels, int pitch, PictureRows rows) {
  if (drawable.width <= 0 || drawable.height <= 0) return {};
  plan({picture.width, picture.height}, drawable);
  const int width = rect_.width;
  uint32_t* top_left = pixels + static_cast<ptrdiff_t>(rect_.y) * pitch + rect_.x;
  if (width <= 0) return rect_;
  // Fewer pixels than the size calls for counts as empty too, so no row is read past the end.
  if (picture.width == 0 || picture.height == 0 ||
      picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height) {
    for (int y = 0; y < rect_.height; ++y) fill_black(top_left + static_cast<ptrdiff_t>(y) * pitch, width);
    return rect_;
  }

  if (rows.empty()) return {rect_.x, rect_.y, width, 0};
  // The window rows that show a changed picture row: the taps only ever grow.
  int top = 0, bottom = rect_.height;
  while (top < bottom && rows_[static_cast<size_t>(top)].second < rows.first) ++top;
  while (bottom > top && rows_[static_cast<size_t>(bottom - 1)].first >= rows.end) --bottom;

  // Window rows in order; each picture row is widened once, just before its first use,
  // so the rows worked on stay in the cache and the window is written once, in one pass.
  widened_row_[0] = widened_row_[1] = -1;
  // With 200 picture rows on 1080, a change in row 10 alone redraws window rows 54 to 59; the last
  // mixes rows 10 and 11.
  for (int y = top; y < bottom; ++y) {
    const Tap tap = rows_[static_cast<size_t>(y)];
    const uint32_t* row = widened(picture, tap.first);
    if (tap.weight != 0) {
      code_->blend(row, widened(picture, tap.second), tap.weight, width, mixed_.data());
      row = mixed_.data();
    }
    store_(row, width, top_left + static_cast<ptrdiff_t>(y) * pitch);
  }
  stored_();
  return {rect_.x, rect_.y + top, width, bottom - top};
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

}  // namespace host::scaling
