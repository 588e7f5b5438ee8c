#pragma once
// What the adapter shows at a retrace, as the displays and captures take it.

#include <stdint.h>

#include <array>
#include <vector>

namespace host {

// Rows first .. end - 1 of a picture; none when end <= first.
struct PictureRows {
  uint16_t first = 0;
  uint16_t end = 0;
  bool empty() const { return end <= first; }
};

// Separate runs of rows, top to bottom, none empty; past `most` runs the last takes in the
// rest.
struct PictureBands {
  static constexpr int most = 4;
  PictureRows band[most] = {};
  int count = 0;
};

// 720 x 400 (text) or 320 x 200 (mode 0x13), 0x00RRGGBB per pixel, row by row.
struct RgbPicture {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> pixels;
};

// The same picture with one palette index per pixel: the graphics-page byte and the DAC in
// mode 0x13, the text colour 0..15 and those 16 colours in text mode. Palette entries are
// 8-bit components.
struct IndexedPicture {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t colours = 0;  // 256 or 16
  std::vector<uint8_t> pixels;
  std::array<std::array<uint8_t, 3>, 256> palette{};
};

}  // namespace host
