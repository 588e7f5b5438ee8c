#include "host/browser/picture_watch.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "host/scan_out/scan_out.hpp"

namespace {

using host::Adapter;
using host::browser::PictureWatch;

// A text screen with some text on it, the cursor hidden, nothing blinking.
Adapter quiet_text_screen() {
  Adapter adapter;
  adapter.character_at(3, 4) = 'A';
  adapter.cursor_start = 1;
  adapter.cursor_end = 0;
  return adapter;
}

TEST(PictureWatch, EveryChangeTheScanOutWouldShowIsSeen) {
  const struct {
    const char* what;
    std::function<void(Adapter&)> change;
  } changes[] = {
      {"a character", [](Adapter& a) { a.character_at(0, 0) = 'x'; }},
      {"an attribute", [](Adapter& a) { a.attribute_at(79, 24) = 0x1F; }},
      {"a DAC entry", [](Adapter& a) { a.dac[7].blue = 1; }},
      {"the attribute palette", [](Adapter& a) { a.attribute_palette[7] = 9; }},
      {"the cursor shown", [](Adapter& a) { a.cursor_start = 13, a.cursor_end = 14; }},
      {"the mode", [](Adapter& a) { a.set_mode(graphics_mode_320x200); }},
  };
  for (const auto& c : changes) {
    Adapter adapter = quiet_text_screen();
    PictureWatch watch;
    EXPECT_TRUE(watch.changed(adapter, 1)) << "the first look";
    EXPECT_FALSE(watch.changed(adapter, 2)) << c.what;
    c.change(adapter);
    EXPECT_TRUE(watch.changed(adapter, 3)) << c.what;
    EXPECT_FALSE(watch.changed(adapter, 4)) << c.what;
  }
}

TEST(PictureWatch, BlinkPhasesCountOnlyWhereSomethingBlinks) {
  Adapter adapter = quiet_text_screen();
  PictureWatch watch;
  watch.changed(adapter, 1);
  // Retrace 8 flips the cursor's phase and 16 the blink's: neither shows here.
  EXPECT_FALSE(watch.changed(adapter, 8));
  EXPECT_FALSE(watch.changed(adapter, 16));
  adapter.cursor_start = 13;
  adapter.cursor_end = 14;
  EXPECT_TRUE(watch.changed(adapter, 17));
  EXPECT_FALSE(watch.changed(adapter, 23));
  EXPECT_TRUE(watch.changed(adapter, 24));  // the cursor comes on
  adapter.attribute_at(3, 4) = 0x87;
  EXPECT_TRUE(watch.changed(adapter, 25));
  EXPECT_FALSE(watch.changed(adapter, 31));
  EXPECT_TRUE(watch.changed(adapter, 32));  // the cursor off, the blinking A shown again
}

TEST(PictureWatch, InGraphicsModeThePageAndTheDac) {
  Adapter adapter;
  adapter.set_mode(graphics_mode_320x200);
  PictureWatch watch;
  watch.changed(adapter, 1);
  // The text page and the cursor are not shown in this mode.
  adapter.text_page[0] = 'x';
  adapter.cursor_column = 9;
  EXPECT_FALSE(watch.changed(adapter, 8));
  adapter.graphics_page[63999] = 5;
  EXPECT_TRUE(watch.changed(adapter, 9));
  adapter.dac[200].red = 63;
  EXPECT_TRUE(watch.changed(adapter, 10));
  EXPECT_FALSE(watch.changed(adapter, 11));
}

// Over a run of retraces with changes now and then, whenever the watch says "the same"
// the scan-out is the same picture as at the last "changed".
TEST(PictureWatch, SameMeansTheSameScanOut) {
  Adapter adapter = quiet_text_screen();
  adapter.attribute_at(10, 10) = 0x8E;
  adapter.cursor_start = 13;
  adapter.cursor_end = 14;
  PictureWatch watch;
  host::RgbPicture last;
  host::RgbPicture now;
  for (uint64_t retrace = 1; retrace <= 200; ++retrace) {
    if (retrace % 37 == 0) adapter.dac[retrace % 64].green ^= 1;
    if (retrace % 53 == 0) adapter.character_at(static_cast<unsigned>(retrace % 80), 1) = 'z';
    if (retrace == 120) adapter.set_mode(graphics_mode_320x200);
    if (retrace % 29 == 0) adapter.graphics_page[retrace * 100] = static_cast<uint8_t>(retrace);
    host::scan_out(adapter, retrace, now);
    if (watch.changed(adapter, retrace)) {
      last = now;
    } else {
      ASSERT_EQ(now.pixels, last.pixels) << "retrace " << retrace;
    }
  }
}

}  // namespace
