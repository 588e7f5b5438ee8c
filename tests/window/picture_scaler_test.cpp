#include <gtest/gtest.h>

#include <vector>

#include "host/window/picture_scaler.hpp"

namespace {

using namespace host::window;

constexpr uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
constexpr uint32_t stale = 0x123456;  // what the buffer held before

host::RgbPicture picture(uint16_t width, uint16_t height, std::vector<uint32_t> pixels) {
  return {width, height, std::move(pixels)};
}

struct Window {
  Size size;
  int pitch;
  std::vector<uint32_t> pixels;
  // The pitch counts pixels, not bytes, and may exceed the width; the extra columns show writes
  // past the end of a row.
  Window(Size s, int p) : size(s), pitch(p), pixels(static_cast<size_t>(p) * s.height, stale) {}
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * pitch + x]; }
};

TEST(PictureScaler, WholeMultiplesRepeatPixelsAndBarsAreBlack) {
  // 2 x 2 into a 12 x 6 window: the 4:3 rectangle is 8 x 6 at x = 2, each pixel 4 x 3.
  host::RgbPicture p = picture(2, 2, {red, green, blue, white});
  Window w({12, 6}, 14);
  PictureScaler scaler;
  scaler.draw(p, w.size, w.pixels.data(), w.pitch);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 12; ++x) {
      uint32_t expected = 0;
      if (x >= 2 && x < 10) expected = p.pixels[(y / 3) * 2 + (x - 2) / 4];
      EXPECT_EQ(w.at(x, y), expected) << x << "," << y;
    }
    EXPECT_EQ(w.at(12, y), stale) << "beyond the width, inside the pitch: untouched";
  }
}

TEST(PictureScaler, FractionalStretchMixesOnlyAtPixelEdges) {
  // 1 x 2 (red over blue) into 4 x 3: enlarged 2 times to 1 x 4 rows, then 4 rows -> 3.
  // Row 0 samples the copy at 0.167 (red), row 1 at 1.5 (half way), row 2 at 2.833 (blue).
  host::RgbPicture p = picture(1, 2, {red, blue});
  Window w({4, 3}, 4);
  PictureScaler scaler;
  scaler.draw(p, w.size, w.pixels.data(), w.pitch);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(w.at(x, 0), red);
    EXPECT_EQ(w.at(x, 1), 0x7F007Fu);
    EXPECT_EQ(w.at(x, 2), blue);
  }
}

TEST(PictureScaler, FollowsChangesOfPictureAndWindowSize) {
  PictureScaler scaler;
  Window small({4, 3}, 4);
  scaler.draw(picture(1, 1, {green}), small.size, small.pixels.data(), small.pitch);
  EXPECT_EQ(small.at(3, 2), green);

  // A text-sized picture after a graphics-sized one, into a wider window.
  Window wide({8, 3}, 8);
  host::RgbPicture two = picture(2, 1, {red, blue});
  scaler.draw(two, wide.size, wide.pixels.data(), wide.pitch);
  const uint32_t expected[8] = {0, 0, red, red, blue, blue, 0, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(wide.at(x, 1), expected[x]) << x;
}

TEST(PictureScaler, EmptyPictureLeavesABlackWindow) {
  PictureScaler scaler;
  Window w({4, 3}, 4);
  scaler.draw(host::RgbPicture{}, w.size, w.pixels.data(), w.pitch);
  for (uint32_t pixel : w.pixels) EXPECT_EQ(pixel, 0u);
}

}  // namespace
