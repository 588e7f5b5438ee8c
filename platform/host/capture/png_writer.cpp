#include "host/capture/png_writer.hpp"

#include <errno.h>
#include <png.h>
#include <setjmp.h>
#include <string.h>

#include <vector>

namespace host {

namespace {

// The stream libpng writes to, and why it failed: libpng's own writer says only "Write
// Error", where the user must read the reason (a full disk, say) as every other output says it.
struct PngFailure {
  FILE* stream = nullptr;
  int write_error = 0;
  std::string reason;
};

void write_to_stream(png_structp png, png_bytep bytes, size_t length) {
  PngFailure& failure = *static_cast<PngFailure*>(png_get_io_ptr(png));
  if (fwrite(bytes, 1, length, failure.stream) != length) {
    failure.write_error = errno != 0 ? errno : EIO;
    png_error(png, strerror(failure.write_error));
  }
}

void flush_stream(png_structp png) { fflush(static_cast<PngFailure*>(png_get_io_ptr(png))->stream); }

void on_error(png_structp png, png_const_charp message) {
  static_cast<PngFailure*>(png_get_error_ptr(png))->reason = message;
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// libpng reports an error by a long jump back here, so this frame holds plain values only:
// no object with a constructor or destructor lives across the jump.
bool write_picture(png_structp png, png_infop info, PngFailure* failure, const IndexedPicture& picture,
                   png_colorp palette, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, failure, write_to_stream, flush_stream);
  const int depth = picture.colours <= 16 ? 4 : 8;
  png_set_IHDR(png, info, picture.width, picture.height, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(picture.colours));
  // Palette pictures compress best unfiltered; a fast level keeps a picture per retrace cheap.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  if (depth < 8) png_set_packing(png);
  png_write_rows(png, rows, picture.height);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool write_indexed_png(FILE* stream, const IndexedPicture& picture, std::string& reason) {
  std::vector<png_color> palette(picture.colours);
  for (unsigned entry = 0; entry < picture.colours; ++entry)
    palette[entry] = {picture.palette[entry][0], picture.palette[entry][1], picture.palette[entry][2]};
  // libpng reads the rows only; its interface takes them as writable.
  std::vector<png_bytep> rows(picture.height);
  for (unsigned y = 0; y < picture.height; ++y)
    rows[y] = const_cast<png_bytep>(picture.pixels.data() + static_cast<size_t>(y) * picture.width);

  PngFailure failure;
  failure.stream = stream;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_error, on_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = info != nullptr && write_picture(png, info, &failure, picture, palette.data(), rows.data());
  if (!written) reason = info == nullptr ? "out of memory" : failure.reason;
  png_destroy_write_struct(&png, &info);
  return written;
}

}  // namespace host
