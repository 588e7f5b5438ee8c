#include "host/terminal/kitty_graphics.hpp"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace host::terminal {

namespace {

// The protocol's most base64 bytes in one escape sequence.
constexpr size_t chunk_bytes = 4096;

void append_base64(const uint8_t* bytes, size_t count, std::string& out) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < count; i += 3) {
    const uint32_t group = uint32_t(bytes[i]) << 16 | (i + 1 < count ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < count ? bytes[i + 2] : 0);
    out += digits[group >> 18 & 63];
    out += digits[group >> 12 & 63];
    out += i + 1 < count ? digits[group >> 6 & 63] : '=';
    out += i + 2 < count ? digits[group & 63] : '=';
  }
}

}  // namespace

PicturePlacement place_picture(unsigned width, unsigned height, const TerminalArea& area) {
  PicturePlacement placement;
  if (area.width == 0 || area.height == 0 || area.columns == 0 || area.rows == 0 || width == 0 || height == 0)
    return placement;
  // Whole cells only: a cell's pixels are the area's divided evenly.
  const unsigned cell_width = area.width / area.columns, cell_height = area.height / area.rows;
  if (cell_width == 0 || cell_height == 0) return placement;
  const unsigned usable_width = cell_width * area.columns, usable_height = cell_height * area.rows;
  placement.factor = std::min(usable_width / width, usable_height / height);
  if (placement.factor == 0) return placement;
  placement.width = width * placement.factor;
  placement.height = height * placement.factor;
  const unsigned left = (usable_width - placement.width) / 2, top = (usable_height - placement.height) / 2;
  placement.column = left / cell_width;
  placement.x = left % cell_width;
  placement.row = top / cell_height;
  placement.y = top % cell_height;
  return placement;
}

void encode_kitty_picture(const RgbPicture& picture, const PicturePlacement& placement, std::string& out) {
  // The enlarged rows as RGB: each row of the picture once widened, then repeated, which
  // zlib takes for almost nothing.
  const size_t row_bytes = size_t(placement.width) * 3;
  std::vector<uint8_t> rows(row_bytes * placement.height);
  for (unsigned y = 0; y < picture.height; ++y) {
    uint8_t* row = rows.data() + size_t(y) * placement.factor * row_bytes;
    const uint32_t* pixel = picture.pixels.data() + size_t(y) * picture.width;
    uint8_t* at = row;
    for (unsigned x = 0; x < picture.width; ++x)
      for (unsigned copy = 0; copy < placement.factor; ++copy) {
        *at++ = static_cast<uint8_t>(pixel[x] >> 16);
        *at++ = static_cast<uint8_t>(pixel[x] >> 8);
        *at++ = static_cast<uint8_t>(pixel[x]);
      }
    for (unsigned copy = 1; copy < placement.factor; ++copy)
      std::copy(row, row + row_bytes, row + copy * row_bytes);
  }
  uLongf size = compressBound(rows.size());
  std::vector<uint8_t> compressed(size);
  if (compress2(compressed.data(), &size, rows.data(), rows.size(), 1) != Z_OK) return;
  std::string data;
  append_base64(compressed.data(), size, data);

  // The cursor to the picture's first cell; the picture does not move it (C=1).
  out += "\x1b[" + std::to_string(placement.row + 1) + ";" + std::to_string(placement.column + 1) + "H";
  for (size_t at = 0; at < data.size(); at += chunk_bytes) {
    const bool more = at + chunk_bytes < data.size();
    out += "\x1b_G";
    if (at == 0) {
      // Image 1, placement 1: a new one replaces the last in place. No replies (q=2).
      out += "a=T,f=24,o=z,i=1,p=1,q=2,C=1,s=" + std::to_string(placement.width) +
             ",v=" + std::to_string(placement.height) + ",X=" + std::to_string(placement.x) +
             ",Y=" + std::to_string(placement.y) + ",";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(data, at, chunk_bytes);
    out += "\x1b\\";
  }
}

}  // namespace host::terminal
