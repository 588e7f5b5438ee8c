#include <gtest/gtest.h>

#include <vector>

#include "host/scan_out/picture_layout.hpp"

namespace {

using namespace host::scaling;

TEST(WindowLayout, OpeningSizeIsTheLargestMultipleOf320x240ThatFits) {
  struct Case {
    Size usable;
    int decoration;
    Size expected;
  };
  const Case cases[] = {
      {{1920, 1080}, 40, {1280, 960}},  // 1600 x 1200 is too tall
      {{1920, 1000}, 40, {1280, 960}},  // just fits with its title bar
      {{1920, 999}, 40, {960, 720}},    // one row short
      {{1280, 720}, 40, {640, 480}},    // 960 x 720 leaves no room for the title bar
      {{1024, 768}, 40, {960, 720}},
      {{2560, 1440}, 40, {1600, 1200}},
      {{3840, 2160}, 40, {2560, 1920}},
      {{800, 500}, 40, {320, 240}},  // 640 x 480 does not fit
      {{640, 480}, 0, {640, 480}},
      {{0, 0}, 40, {320, 240}},  // no answer from the system: the smallest
  };
  for (const Case& c : cases) {
    Size size = opening_size(c.usable, c.decoration);
    EXPECT_EQ(size, c.expected) << c.usable.width << "x" << c.usable.height << " -> " << size.width << "x"
                                << size.height;
  }
}

TEST(WindowLayout, PictureRectIsTheLargestCentred4To3Rectangle) {
  struct Case {
    Size drawable;
    Rect expected;
  };
  const Case cases[] = {
      {{960, 720}, {0, 0, 960, 720}},      // exactly 4:3: no bars
      {{1280, 720}, {160, 0, 960, 720}},   // wide: bars left and right
      {{1200, 720}, {120, 0, 960, 720}},
      {{800, 900}, {0, 150, 800, 600}},    // tall: bars above and below
      {{641, 480}, {0, 0, 640, 480}},      // an odd column left over goes to the right
      {{1000, 749}, {1, 0, 998, 749}},     // height decides; width rounded down
      {{320, 240}, {0, 0, 320, 240}},
      {{0, 480}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Rect rect = picture_rect(c.drawable);
    EXPECT_EQ(rect, c.expected) << c.drawable.width << "x" << c.drawable.height << " -> " << rect.x << "," << rect.y
                                << " " << rect.width << "x" << rect.height;
  }
}

TEST(WindowLayout, WholeFactorIsTheSmallestThatReachesTheTarget) {
  struct Case {
    int picture, target, expected;
  };
  const Case cases[] = {
      {320, 960, 3}, {200, 720, 4}, {200, 600, 3}, {200, 601, 4}, {720, 960, 2},
      {400, 720, 2}, {400, 400, 1}, {720, 320, 1}, {320, 2560, 8}, {200, 1920, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_factor(c.picture, c.target), c.expected) << c.picture << " -> " << c.target;
  }
}

TEST(WindowLayout, TapsOfAnExactMultipleRepeatEachPixelWithoutMixing) {
  std::vector<Tap> taps = axis_taps(320, 960);
  ASSERT_EQ(taps.size(), 960u);
  for (int i = 0; i < 960; ++i) {
    EXPECT_EQ(taps[i], (Tap{static_cast<uint16_t>(i / 3), static_cast<uint16_t>(i / 3), 0})) << i;
  }
}

TEST(WindowLayout, TapsMixOnlyNeighboursAtTheEdgesOfEnlargedPixels) {
  // 200 rows into 720: enlarged 4 times to 800, then 800 sampled at 720 points. Window
  // row i samples the copy at (i + 1/2) * 10/9 - 1/2.
  struct Case {
    int index;
    Tap expected;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},        // u = 0.056: inside picture row 0
      {3, {0, 1, 100}},      // u = 3.389: copy rows 3 and 4, picture rows 0 and 1
      {4, {1, 1, 0}},        // u = 4.5: inside picture row 1
      {7, {1, 2, 213}},      // u = 7.833: copy rows 7 and 8, picture rows 1 and 2
      {719, {199, 199, 0}},  // u = 798.944: the last picture row
  };
  std::vector<Tap> taps = axis_taps(200, 720);
  ASSERT_EQ(taps.size(), 720u);
  for (const Case& c : cases) {
    EXPECT_EQ(taps[static_cast<size_t>(c.index)], c.expected) << c.index;
  }
}

// Every picture pixel covers the same share of the window, within a quarter of a window
// pixel: a nearest-neighbour stretch by a fraction gives some rows 3 window rows and others
// 4 (off by 0.6 at 200 -> 720), which is what shows as unevenly doubled rows.
TEST(WindowLayout, EveryPicturePixelGetsAnEvenShareOfTheWindow) {
  struct Case {
    int picture, target;
  };
  const Case cases[] = {{200, 720}, {200, 480}, {400, 720}, {720, 960}, {320, 1440}, {200, 1080}, {400, 1536}};
  for (const Case& c : cases) {
    std::vector<Tap> taps = axis_taps(c.picture, c.target);
    ASSERT_EQ(taps.size(), static_cast<size_t>(c.target));
    std::vector<double> share(static_cast<size_t>(c.picture), 0.0);
    for (size_t i = 0; i < taps.size(); ++i) {
      const Tap& tap = taps[i];
      ASSERT_LT(tap.second, c.picture);
      ASSERT_TRUE(tap.second == tap.first || tap.second == tap.first + 1) << i;
      ASSERT_LT(tap.weight, 256);
      if (i > 0) {
        ASSERT_GE(tap.first, taps[i - 1].first) << i;  // in order
      }
      share[tap.first] += (256 - tap.weight) / 256.0;
      share[tap.second] += tap.weight / 256.0;
    }
    const double even = static_cast<double>(c.target) / c.picture;
    for (int p = 0; p < c.picture; ++p) {
      EXPECT_NEAR(share[static_cast<size_t>(p)], even, 0.25) << c.picture << " -> " << c.target << ", pixel " << p;
    }
    EXPECT_EQ(taps.front().first, 0);
    EXPECT_EQ(taps.back().second, c.picture - 1);
  }
}

TEST(WindowLayout, ShrinkingSamplesLinearlyAcrossThePicture) {
  std::vector<Tap> taps = axis_taps(720, 320);
  ASSERT_EQ(taps.size(), 320u);
  // (i + 1/2) * 2.25 - 1/2: window pixel 0 at 0.625, pixel 319 at 718.375.
  EXPECT_EQ(taps[0].first, 0);
  EXPECT_EQ(taps[0].second, 1);
  EXPECT_EQ(taps[0].weight, 160);
  EXPECT_EQ(taps[319].first, 718);
  EXPECT_EQ(taps[319].second, 719);
  EXPECT_EQ(taps[319].weight, 96);
}

}  // namespace
