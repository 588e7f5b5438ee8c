/*
 * Draws small pictures into window buffers with PictureScaler and compares the result, pixel by
 * pixel, with hand-worked colours or with a slow reference written out here. A buffer starts
 * filled with one odd colour, so a pixel that was not written can be told from black. Bars and
 * picture are drawn by separate calls that write separate areas, and both the areas and the
 * colours are checked. The later tests go through many pairs of sizes and compare a partial redraw
 * with a full one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/scan_out/picture_scaler.hpp"

namespace {

using namespace host::scaling;

constexpr uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
constexpr uint32_t stale = 0x123456;  // what the buffer held before

host::RgbPicture picture(uint16_t width, uint16_t height, std::vector<uint32_t> pixels) {
  return {width, height, std::move(pixels)};
}

// A window's buffer, with the pitch counted in pixels, not bytes. The pitch may exceed the width,
// and at() takes x up to pitch - 1, so a test can also look at the padding at the end of a row.
struct Window {
  Size size;
  int pitch;
  std::vector<uint32_t> pixels;
  Window(Size s, int p) : size(s), pitch(p), pixels(static_cast<size_t>(p) * s.height, stale) {}
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * pitch + x]; }
};

void draw_all(PictureScaler& scaler, const host::RgbPicture& p, Window& w) {
  PictureScaler::draw_bars(w.size, w.pixels.data(), w.pitch);
  scaler.draw(p, w.size, w.pixels.data(), w.pitch);
}

TEST(PictureScaler, WholeMultiplesRepeatPixelsAndBarsAreBlack) {
  // 2 x 2 into a 12 x 6 window: the 4:3 rectangle is 8 x 6 at x = 2, each pixel 4 x 3.
  host::RgbPicture p = picture(2, 2, {red, green, blue, white});
  Window w({12, 6}, 14);
  PictureScaler scaler;
  draw_all(scaler, p, w);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 12; ++x) {
      uint32_t expected = 0;
      // Integer division turns window positions back into picture ones: x = 7, y = 4 gives column
      // (7 - 2) / 4 = 1 of row 1, so index 3, white.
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
  draw_all(scaler, p, w);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(w.at(x, 0), red);
    // Half of 255 is 127.5 and each mix rounds down, so red and blue both come out as 127, 0x7F.
    EXPECT_EQ(w.at(x, 1), 0x7F007Fu);
    EXPECT_EQ(w.at(x, 2), blue);
  }
}

TEST(PictureScaler, FollowsChangesOfPictureAndWindowSize) {
  PictureScaler scaler;
  Window small({4, 3}, 4);
  draw_all(scaler, picture(1, 1, {green}), small);
  EXPECT_EQ(small.at(3, 2), green);

  // A text-sized picture after a graphics-sized one, into a wider window.
  Window wide({8, 3}, 8);
  // The 4:3 rectangle is 4 x 3 at x = 2, two window columns for each pixel. The same scaler has
  // just drawn the 4-wide window, so column positions kept from that draw would show up here.
  host::RgbPicture two = picture(2, 1, {red, blue});
  draw_all(scaler, two, wide);
  const uint32_t expected[8] = {0, 0, red, red, blue, blue, 0, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(wide.at(x, 1), expected[x]) << x;
}

TEST(PictureScaler, EmptyPictureLeavesABlackWindow) {
  PictureScaler scaler;
  // 4 x 3 is exactly 4:3, so there are no bars to paint and the black has to come from draw, which
  // gets a picture with no pixels to read.
  Window w({4, 3}, 4);
  draw_all(scaler, host::RgbPicture{}, w);
  for (uint32_t pixel : w.pixels) EXPECT_EQ(pixel, 0u);
}

// The scaler as picture_layout.hpp describes it, one window pixel at a time: each picture
// row stretched with the column taps (rounded down), then two of those rows mixed with
// the row tap (rounded down), every colour on its own.
uint32_t reference_mix(uint32_t a, uint32_t b, unsigned weight) {
  uint32_t out = 0;
  for (unsigned shift : {0u, 8u, 16u}) {
    // The weights add up to 256, so a channel stays within 255 and cannot spill into its
    // neighbour; weight 0 returns a's channel unchanged.
    unsigned ca = (a >> shift) & 255, cb = (b >> shift) & 255;
    out |= ((ca * (256 - weight) + cb * weight) / 256) << shift;
  }
  return out;
}

// Position x, y counts from the corner of the picture rectangle, not of the window. Columns must
// be mixed before rows: both steps round down, so the other order can give another colour.
uint32_t reference_pixel(const host::RgbPicture& p, const std::vector<Tap>& columns, const std::vector<Tap>& rows,
                         int x, int y) {
  auto stretched = [&](unsigned row) {
    const Tap c = columns[x];
    return reference_mix(p.pixels[row * p.width + c.first], p.pixels[row * p.width + c.second], c.weight);
  };
  const Tap r = rows[y];
  return reference_mix(stretched(r.first), stretched(r.second), r.weight);
}

host::RgbPicture noise(uint16_t width, uint16_t height) {
  host::RgbPicture p{width, height, std::vector<uint32_t>(size_t(width) * height)};
  uint32_t seed = 12345;
  for (uint32_t& pixel : p.pixels) {
    // The fixed seed gives the same picture on every run. The low bits of such a generator repeat
    // after a short period, so the lowest eight are shifted out.
    seed = seed * 1103515245u + 12345u;
    pixel = seed >> 8 & 0xFFFFFF;
  }
  return p;
}

TEST(PictureScaler, EveryPixelEqualsThePlainReferenceAtEverySize) {
  struct Case {
    Size picture, window;
    const char* what;
  } cases[] = {
      {{720, 400}, {960, 720}, "text, the default window: 2x then smoothed, both sides"},
      {{720, 400}, {1920, 1440}, "text, fullscreen: 3x and 4x then smoothed"},
      {{320, 200}, {960, 720}, "graphics, the default window: exactly 3x wide"},
      {{320, 200}, {1920, 1440}, "graphics, fullscreen: exactly 6x wide"},
      {{320, 200}, {640, 480}, "graphics, the smallest opening size"},
      {{720, 400}, {640, 480}, "text shrunk across"},
      {{720, 400}, {1001, 600}, "bars left and right, odd width"},
      {{320, 200}, {800, 1003}, "bars above and below, odd height"},
      {{720, 400}, {967, 725}, "odd window, a tail that is no whole block"},
      {{320, 200}, {333, 251}, "barely larger than the picture"},
      {{17, 11}, {101, 77}, "an odd little picture"},
      {{320, 200}, {2563, 1920}, "8x wide then smoothed, odd bars"},
  };
  using Code = PictureScaler::Code;
  using Reader = PictureScaler::Reader;
  const struct {
    Code code;
    Reader reader;
    const char* name;
  } scalers[] = {
      {Code::fastest, Reader::display, " (fastest, stored past the cache)"},
      {Code::fastest, Reader::this_process, " (fastest, stored through the cache)"},
      {Code::portable, Reader::display, " (portable)"},
  };
  for (const auto& kind : scalers) {
    PictureScaler scaler(kind.code, kind.reader);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + kind.name);
      host::RgbPicture p = noise(static_cast<uint16_t>(c.picture.width), static_cast<uint16_t>(c.picture.height));
      // Three extra pixels a row make the pitch differ from the width and catch writes past the
      // right edge.
      const int pitch = c.window.width + 3;
      Window w(c.window, pitch);
      const Rect rect = scaler.draw(p, c.window, w.pixels.data(), pitch);
      ASSERT_EQ(rect, picture_rect(c.window));
      const std::vector<Tap> columns = axis_taps(p.width, rect.width);
      const std::vector<Tap> rows = axis_taps(p.height, rect.height);
      // Mismatches are counted, not reported one by one: the largest window has 2563 x 1920
      // pixels, and a broken scaler could print millions of failures.
      size_t wrong = 0, written_outside = 0;
      for (int y = 0; y < c.window.height; ++y) {
        for (int x = 0; x < pitch; ++x) {
          bool inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
          if (inside) {
            wrong += w.at(x, y) != reference_pixel(p, columns, rows, x - rect.x, y - rect.y);
          } else {
            written_outside += w.at(x, y) != stale;
          }
        }
      }
      EXPECT_EQ(wrong, 0u);
      EXPECT_EQ(written_outside, 0u) << "only the picture rectangle is drawn";

      // The bars come after the picture here, the reverse of draw_all, so the two calls must work
      // in either order.
      PictureScaler::draw_bars(c.window, w.pixels.data(), pitch);
      size_t bars_wrong = 0;
      for (int y = 0; y < c.window.height; ++y) {
        for (int x = 0; x < pitch; ++x) {
          bool inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
          uint32_t expected = x >= c.window.width ? stale
                              : inside           ? reference_pixel(p, columns, rows, x - rect.x, y - rect.y)
                                                 : 0u;
          bars_wrong += w.at(x, y) != expected;
        }
      }
      EXPECT_EQ(bars_wrong, 0u) << "the bars are black and the picture is left alone";
    }
  }
}

}  // namespace

namespace {

TEST(PictureScaler, RedrawingChangedRowsEqualsDrawingTheWholePicture) {
  struct Case {
    Size picture, window;
    host::PictureRows rows;
  } cases[] = {
      {{720, 400}, {960, 720}, {0, 1}},     {{720, 400}, {960, 720}, {16, 32}},   {{720, 400}, {960, 720}, {399, 400}},
      {{720, 400}, {1001, 600}, {0, 400}},  {{320, 200}, {960, 720}, {57, 58}},   {{320, 200}, {1920, 1440}, {100, 180}},
      {{320, 200}, {333, 251}, {199, 200}}, {{720, 400}, {967, 725}, {200, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.picture.width << "x" << c.picture.height << " in " << c.window.width << "x"
                                      << c.window.height << ", rows " << c.rows.first << ".." << c.rows.end);
    host::RgbPicture before = noise(static_cast<uint16_t>(c.picture.width), static_cast<uint16_t>(c.picture.height));
    host::RgbPicture after = before;
    // The xor flips one bit in each colour channel, so every pixel of these rows changes. The
    // range {200, 200} is empty and leaves both pictures equal.
    for (unsigned y = c.rows.first; y < c.rows.end; ++y)
      for (unsigned x = 0; x < after.width; ++x) after.pixels[y * after.width + x] ^= 0x804020;

    PictureScaler scaler;
    Window redrawn(c.window, c.window.width), whole(c.window, c.window.width);
    draw_all(scaler, before, redrawn);
    // A window row can mix two picture rows, so the redrawn band has to include the mixed rows at
    // its edges. With 400 rows into 720, window row 1 samples the doubled copy at 1.167, between
    // picture rows 0 and 1, and must be redrawn even when only row 0 changes.
    const Rect part = scaler.draw(after, c.window, redrawn.pixels.data(), redrawn.pitch, c.rows);
    draw_all(scaler, after, whole);
    EXPECT_EQ(redrawn.pixels, whole.pixels);
    const Rect rect = picture_rect(c.window);
    EXPECT_EQ(part.x, rect.x);
    EXPECT_EQ(part.width, c.rows.empty() ? part.width : rect.width);
    EXPECT_GE(part.y, rect.y);
    EXPECT_LE(part.y + part.height, rect.y + rect.height);
    if (c.rows.empty()) {
      EXPECT_EQ(part.height, 0) << "no changed row, nothing drawn";
    } else if (c.rows.end - c.rows.first < c.picture.height / 4) {
      EXPECT_LT(part.height, rect.height / 2) << "a few rows redraw a band, not the window";
    }
  }
}

}  // namespace
