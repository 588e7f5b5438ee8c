/*
 * Decodes a PNG through libpng's simplified API and compares shown colours with 6-bit DAC colours,
 * widened two ways.
 */
#include "png_picture.hpp"

#include <png.h>

#include <cstdio>

std::optional<Picture> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  // Stride 0 means rows without padding; libpng writes three bytes a pixel straight over Rgb,
  // which must keep that layout.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

namespace {

// The top two bits refill the low ones, so 63 becomes 255, not 252.
uint8_t widened(uint8_t six_bits) { return static_cast<uint8_t>(six_bits << 2 | six_bits >> 4); }

// 42 widens to 170, is cut to 21 and comes back as 173.
uint8_t through_five_bits(uint8_t six_bits) {
  uint8_t five = widened(six_bits) >> 3;
  return static_cast<uint8_t>(five << 3 | five >> 2);
}

}  // namespace

bool matches(Rgb shown, uint8_t red, uint8_t green, uint8_t blue) {
  Rgb full{widened(red), widened(green), widened(blue)};
  Rgb sixteen{through_five_bits(red), widened(green), through_five_bits(blue)};
  return shown == full || shown == sixteen;
}
