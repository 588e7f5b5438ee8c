#pragma once
// A PNG file read back through libpng: its size, its palette if it has one, and its
// pixels both as palette indices (indexed files) and as 8-bit RGB (every file).

#include <stdint.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct PngFile {
  int width = 0;
  int height = 0;
  bool indexed = false;                         // stored with a palette
  std::vector<std::array<uint8_t, 3>> palette;  // the file's own, in its order; indexed files only
  std::vector<uint8_t> indices;                 // one palette index per pixel, row by row; indexed files only
  std::vector<uint32_t> pixels;                 // 0x00RRGGBB per pixel, row by row; alpha dropped

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Nothing when the file is missing, incomplete or not a PNG; `error` then says why.
std::optional<PngFile> read_png(const std::string& path, std::string* error = nullptr);

}  // namespace test_support
