// The picture numbers against the scan-out itself: a new number exactly when the scan-out
// draws another picture.

#include <gtest/gtest.h>

#include <functional>

#include "host/pc/adapter.hpp"
#include "host/scan_out/picture_watch.hpp"
#include "host/scan_out/scan_out.hpp"

namespace {

using host::Adapter;

struct Case {
  const char* what;
  std::function<void(Adapter&)> setup;   // before the first look
  std::function<void(Adapter&)> change;  // between the two looks
  uint64_t first_retrace, second_retrace;
  bool new_picture;
};

// A letter in colour 7 on colour 0, so both colours show.
void letter(Adapter& a) { a.character_at(40, 12) = 'A'; }

void hide_cursor(Adapter& a) {
  letter(a);
  a.cursor_start = 1;
  a.cursor_end = 0;
}

void nothing(Adapter&) {}

void graphics(Adapter& a) {
  a.set_mode(graphics_mode_320x200);
  a.graphics_page[1000] = 200;
}

TEST(PictureWatch, NewNumberExactlyWhenTheScanOutChanges) {
  const Case cases[] = {
      {"nothing changed", hide_cursor, nothing, 1, 2, false},
      {"a character", hide_cursor, [](Adapter& a) { a.character_at(5, 5) = 'x'; }, 1, 2, true},
      {"an attribute", hide_cursor, [](Adapter& a) { a.attribute_at(79, 24) = 0x1E; }, 1, 2, true},
      {"a DAC entry of a text colour", hide_cursor, [](Adapter& a) { a.dac[7] = {1, 2, 3}; }, 1, 2, true},
      {"a DAC entry no text colour uses", hide_cursor, [](Adapter& a) { a.dac[6] = {1, 2, 3}; }, 1, 2, false},
      {"the same DAC value written again", hide_cursor, [](Adapter& a) { a.dac[7] = a.dac[7]; }, 1, 2, false},
      {"the attribute palette", hide_cursor, [](Adapter& a) { a.attribute_palette[7] = 9; }, 1, 2, true},
      {"the cursor moved while shown", letter, [](Adapter& a) { a.cursor_column = 3; }, 1, 2, true},
      {"the cursor moved while hidden", hide_cursor, [](Adapter& a) { a.cursor_row = 3; }, 1, 2, false},
      {"the cursor hidden", nothing, hide_cursor, 1, 2, true},
      {"the cursor's shape", nothing, [](Adapter& a) { a.cursor_start = 2; }, 1, 2, true},
      {"the cursor blinks off", nothing, nothing, 7, 8, true},
      {"the cursor blinks on", nothing, nothing, 15, 16, true},
      {"the cursor in its dark phase, moved", nothing, [](Adapter& a) { a.cursor_column = 9; }, 9, 10, false},
      {"a blink phase with no blinking cell", hide_cursor, nothing, 15, 16, false},
      {"a blink phase with a blinking cell",
       [](Adapter& a) {
         hide_cursor(a);
         a.character_at(0, 0) = 'B';
         a.attribute_at(0, 0) = 0x8F;
       },
       nothing, 15, 16, true},
      {"a mode set", hide_cursor, [](Adapter& a) { a.set_mode(graphics_mode_320x200); }, 1, 2, true},
      {"a graphics pixel", graphics, [](Adapter& a) { a.graphics_page[63999] = 1; }, 1, 2, true},
      {"a graphics DAC entry", graphics, [](Adapter& a) { a.dac[200] = {0, 0, 0}; }, 1, 2, true},
      {"a graphics retrace with nothing written", graphics, nothing, 7, 8, false},
      {"the text page's bytes in graphics mode", graphics, [](Adapter& a) { a.text_page[0] = 'z'; }, 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Adapter adapter;
    c.setup(adapter);
    host::PictureWatch watch;
    host::RgbPicture before, after;
    const uint64_t first = watch.picture(adapter, c.first_retrace);
    host::scan_out(adapter, c.first_retrace, before);
    c.change(adapter);
    const uint64_t second = watch.picture(adapter, c.second_retrace);
    host::scan_out(adapter, c.second_retrace, after);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second != first, c.new_picture);
    const bool scan_out_differs = before.width != after.width || before.pixels != after.pixels;
    EXPECT_EQ(scan_out_differs, c.new_picture) << "the number follows the scan-out";
    EXPECT_EQ(watch.picture(adapter, c.second_retrace), second) << "a third look at the same state";
  }
}

}  // namespace
