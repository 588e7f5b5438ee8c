#include "host/terminal/kitty_graphics.hpp"

#include <zlib.h>

#include <vector>

#include "host/terminal/base64.hpp"

namespace host::terminal {

namespace {

// The protocol's most base64 bytes in one escape sequence.
constexpr size_t chunk_bytes = 4096;

}  // namespace

void KittyGraphics::encode(const RgbPicture& picture, const PicturePlacement& placement, std::string& out) const {
  // Enlarged rows repeat one another, which zlib takes for almost nothing.
  const std::vector<uint8_t> rows = enlarged_rgb(picture, placement.factor);
  uLongf size = compressBound(rows.size());
  std::vector<uint8_t> compressed(size);
  if (compress2(compressed.data(), &size, rows.data(), rows.size(), 1) != Z_OK) return;
  std::string data;
  append_base64(compressed.data(), size, data);

  // The picture does not move the cursor (C=1).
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

// The rest of the chunk being written goes out, and an empty last chunk ends the transfer
// where more were to come.
std::string KittyGraphics::finish_cut(const std::string& bytes, size_t at) const {
  size_t end = at;
  if (at < 2 || bytes.compare(at - 2, 2, "\x1b\\") != 0) {
    const size_t found = bytes.find("\x1b\\", at);
    if (found == std::string::npos) return {};
    end = found + 2;
  }
  std::string rest = bytes.substr(at, end - at);
  const size_t start = bytes.rfind("\x1b_G", end - 2);
  if (start != std::string::npos && bytes.find("m=1;", start) < end) rest += "\x1b_Gm=0;\x1b\\";
  return rest;
}

}  // namespace host::terminal
