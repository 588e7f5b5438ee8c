/*
 * Builds a PNG in memory and wraps it, base64-coded, in one escape sequence that ends with ESC \.
 * The PNG's size goes into the sequence's head, so the whole image is compressed before a byte is
 * appended. If compression fails, the empty PNG makes encode append nothing.
 */
#include "host/terminal/inline_images.hpp"

#include <zlib.h>

#include "host/terminal/base64.hpp"

namespace host::terminal {

namespace {

void put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 255);
}

// The length counts only the data, while the CRC covers type and data, so its start is taken after
// the length is written.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(out.data() + start),
                                         static_cast<uInt>(out.size() - start))));
}

}  // namespace

// Reads width * height * 3 bytes of rgb without a check, so the caller must supply them.
std::string rgb_png(const std::vector<uint8_t>& rgb, unsigned width, unsigned height) {
  // Each row behind filter byte 0 (none): the rows repeat, which zlib finds anyway.
  const size_t row_bytes = size_t(width) * 3;
  std::vector<uint8_t> rows;
  rows.reserve((row_bytes + 1) * height);
  for (unsigned y = 0; y < height; ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), rgb.begin() + static_cast<std::ptrdiff_t>(y * row_bytes),
                rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * row_bytes));
  }
  // Holds the buffer's capacity going in and the compressed length coming out, hence the resize
  // below.
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string compressed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, rows.data(), static_cast<uLong>(rows.size()), 1) !=
      Z_OK)
    return {};
  compressed.resize(size);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  put32(header, width);
  put32(header, height);
  // The explicit 5 keeps the zero bytes, at which a plain literal would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter kinds, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", compressed);
  chunk(png, "IEND", {});
  return png;
}

void InlineImages::encode(const RgbPicture& picture, const PicturePlacement& placement, std::string& out) const {
  const std::string png = rgb_png(enlarged_rgb(picture, placement.factor), placement.width, placement.height);
  if (png.empty()) return;
  out += "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) + ";width=" + std::to_string(placement.width) +
         "px;height=" + std::to_string(placement.height) + "px;preserveAspectRatio=0:";
  append_base64(reinterpret_cast<const uint8_t*>(png.data()), png.size(), out);
  out += "\x1b\\";
}

std::string InlineImages::finish_cut(const std::string& bytes, size_t at) const {
  const size_t end = bytes.find("\x1b\\", at >= 2 ? at - 2 : 0);
  return end == std::string::npos || end + 2 <= at ? std::string{} : bytes.substr(at, end + 2 - at);
}

}  // namespace host::terminal
