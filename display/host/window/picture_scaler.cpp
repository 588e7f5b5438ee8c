#include "host/window/picture_scaler.hpp"

#include <stddef.h>
#include <string.h>

namespace host::window {

namespace {

// a and b mixed, b weighing weight / 256; red and blue are mixed together in one word.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t red_blue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8;
  const uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8;
  return (red_blue & 0xFF00FFu) | (green & 0x00FF00u);
}

void fill_black(uint32_t* row, int count) {
  if (count > 0) memset(row, 0, static_cast<size_t>(count) * sizeof(uint32_t));
}

}  // namespace

void PictureScaler::plan(Size picture, Size drawable) {
  if (picture == picture_size_ && drawable == drawable_) return;
  picture_size_ = picture;
  drawable_ = drawable;
  rect_ = picture_rect(drawable);
  columns_ = axis_taps(picture.width, rect_.width);
  rows_ = axis_taps(picture.height, rect_.height);
  widened_.assign(static_cast<size_t>(picture.height) * static_cast<size_t>(rect_.width), 0);
}

void PictureScaler::draw(const RgbPicture& picture, Size drawable, uint32_t* pixels, int pitch) {
  if (drawable.width <= 0 || drawable.height <= 0) return;
  plan({picture.width, picture.height}, drawable);
  const int width = rect_.width;
  if (width <= 0 || picture.width == 0 || picture.height == 0 ||
      picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height) {
    for (int y = 0; y < drawable.height; ++y) fill_black(pixels + static_cast<ptrdiff_t>(y) * pitch, drawable.width);
    return;
  }

  for (int y = 0; y < picture.height; ++y) {
    const uint32_t* source = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
    uint32_t* out = widened_.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const Tap tap = columns_[static_cast<size_t>(x)];
      out[x] = tap.weight == 0 ? source[tap.first] : mix(source[tap.first], source[tap.second], tap.weight);
    }
  }

  for (int y = 0; y < drawable.height; ++y) {
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    const int inside = y - rect_.y;
    if (inside < 0 || inside >= rect_.height) {
      fill_black(row, drawable.width);
      continue;
    }
    fill_black(row, rect_.x);
    fill_black(row + rect_.x + width, drawable.width - rect_.x - width);
    const Tap tap = rows_[static_cast<size_t>(inside)];
    const uint32_t* upper = widened_.data() + static_cast<size_t>(tap.first) * width;
    uint32_t* out = row + rect_.x;
    if (tap.weight == 0) {
      memcpy(out, upper, static_cast<size_t>(width) * sizeof(uint32_t));
      continue;
    }
    const uint32_t* lower = widened_.data() + static_cast<size_t>(tap.second) * width;
    for (int x = 0; x < width; ++x) out[x] = mix(upper[x], lower[x], tap.weight);
  }
}

}  // namespace host::window
