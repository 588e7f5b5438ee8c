/*
 * Writes a palette picture as a PNG to a stream the caller opened and still has to close. libpng
 * reports errors by calling on_error, which stores the message and jumps back into
 * write_indexed_png, where the structures are freed and the reason is returned.
 */
#include "host/capture/png_writer.hpp"

#include <png.h>
#include <setjmp.h>

#include <vector>

namespace host {

namespace {

struct PngFailure {
  std::string reason;
};

void on_error(png_structp png, png_const_charp message) {
  static_cast<PngFailure*>(png_get_error_ptr(png))->reason = message;
  // libpng does not allow an error handler to return, so control leaves by the jump to the setjmp
  // below.
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

bool write_indexed_png(FILE* stream, const IndexedPicture& picture, std::string& reason) {
  PngFailure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_error, on_warning);
  if (png == nullptr) {
    reason = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Set up before setjmp, so nothing that must be freed is made after it.
  std::vector<png_color> palette(picture.colours);
  for (unsigned entry = 0; entry < picture.colours; ++entry)
    palette[entry] = {picture.palette[entry][0], picture.palette[entry][1], picture.palette[entry][2]};
  std::vector<png_const_bytep> rows(picture.height);
  // The rows point into the picture's own pixels, one byte each; nothing is copied.
  for (unsigned y = 0; y < picture.height; ++y) rows[y] = picture.pixels.data() + static_cast<size_t>(y) * picture.width;

  // A null info is tested before setjmp and shares the cleanup. Any later libpng error lands here
  // a second time, with setjmp returning nonzero.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    reason = info == nullptr ? "out of memory" : failure.reason;
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, stream);
  // 16 colours still fit in 4 bits a pixel; 17 need 8.
  int depth = picture.colours <= 16 ? 4 : 8;
  png_set_IHDR(png, info, picture.width, picture.height, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // Palette pictures compress best unfiltered; a fast level keeps a picture per retrace cheap.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  // Lets libpng take one byte per pixel and pack two into each byte, so a row of 320 pixels
  // becomes 160 bytes before compression.
  if (depth < 8) png_set_packing(png);
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), picture.height);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace host
