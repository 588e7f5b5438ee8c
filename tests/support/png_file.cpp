#include "png_file.hpp"

#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <string.h>

#include <utility>

namespace test_support {

namespace {

// libpng reports a fault by jumping back to read_png; the message is kept for the test.
void on_error(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

// A half-written file is a fault in its own right; warnings add nothing.
void on_warning(png_structp, png_const_charp) {}

uint32_t rgb(const uint8_t* components) {
  return uint32_t{components[0]} << 16 | uint32_t{components[1]} << 8 | components[2];
}

// The libpng part, alone in its frame: a fault jumps back to its setjmp, so everything it
// fills lives in the caller's frame.
bool decode(png_structp png, png_infop info, FILE* file, PngFile& decoded, std::vector<uint8_t>& bytes,
            std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  decoded.width = static_cast<int>(png_get_image_width(png, info));
  decoded.height = static_cast<int>(png_get_image_height(png, info));
  decoded.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  if (decoded.indexed) {
    // One byte per index whatever the bit depth; the palette stays the file's.
    png_set_packing(png);
  } else {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t row_bytes = png_get_rowbytes(png, info);
  bytes.resize(row_bytes * static_cast<size_t>(decoded.height));
  for (int y = 0; y < decoded.height; ++y) rows.push_back(bytes.data() + row_bytes * static_cast<size_t>(y));
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  if (decoded.indexed) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i) decoded.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  }
  return true;
}

}  // namespace

std::optional<PngFile> read_png(const std::string& path, std::string* error) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) {
    if (error != nullptr) *error = path + ": " + strerror(errno);
    return std::nullopt;
  }
  std::string message;
  PngFile decoded;
  std::vector<uint8_t> bytes;
  std::vector<png_bytep> rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, on_error, on_warning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  bool read = info != nullptr && decode(png, info, file, decoded, bytes, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(file);
  if (!read) {
    if (error != nullptr) *error = path + ": " + (message.empty() ? "not a PNG" : message);
    return std::nullopt;
  }

  const size_t count = static_cast<size_t>(decoded.width) * decoded.height;
  decoded.pixels.resize(count);
  if (decoded.indexed) {
    decoded.indices = std::move(bytes);
    for (size_t i = 0; i < count; ++i) {
      uint8_t index = decoded.indices[i];
      if (index >= decoded.palette.size()) {
        if (error != nullptr) *error = path + ": a pixel names a colour the palette does not have";
        return std::nullopt;
      }
      decoded.pixels[i] = rgb(decoded.palette[index].data());
    }
  } else {
    for (size_t i = 0; i < count; ++i) decoded.pixels[i] = rgb(&bytes[3 * i]);
  }
  return decoded;
}

}  // namespace test_support
