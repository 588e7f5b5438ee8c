// The picture numbers against the scan-out itself: a new number exactly when the scan-out
// draws another picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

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
  host::PictureRows rows;  // the rows the new picture changes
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

// The retrace pairs pick the blink phase. The cursor shows during retraces 0 to 7, is dark from 8
// to 15 and returns at 16; a blinking cell turns at 16. So 1 and 2 lie within one phase, 7 and 8
// straddle the cursor's turn, and 9 and 10 are both dark, where moving the cursor changes nothing.
TEST(PictureWatch, NewNumberExactlyWhenTheScanOutChanges) {
  const Case cases[] = {
      {"nothing changed", hide_cursor, nothing, 1, 2, false, {}},
      {"a character", hide_cursor, [](Adapter& a) { a.character_at(5, 5) = 'x'; }, 1, 2, true, {80, 96}},
      {"an attribute", hide_cursor, [](Adapter& a) { a.attribute_at(79, 24) = 0x1E; }, 1, 2, true, {384, 400}},
      {"a DAC entry of a text colour", hide_cursor, [](Adapter& a) { a.dac[7] = {1, 2, 3}; }, 1, 2, true, {192, 208}},
      {"a DAC entry no text colour uses", hide_cursor, [](Adapter& a) { a.dac[6] = {1, 2, 3}; }, 1, 2, false, {}},
      {"the same DAC value written again", hide_cursor, [](Adapter& a) { a.dac[7] = a.dac[7]; }, 1, 2, false, {}},
      {"the attribute palette", hide_cursor, [](Adapter& a) { a.attribute_palette[7] = 9; }, 1, 2, true, {192, 208}},
      {"the cursor moved while shown", letter, [](Adapter& a) { a.cursor_column = 3; }, 1, 2, true, {0, 16}},
      {"the cursor moved while hidden", hide_cursor, [](Adapter& a) { a.cursor_row = 3; }, 1, 2, false, {}},
      {"the cursor hidden", letter, [](Adapter& a) { a.cursor_start = 1, a.cursor_end = 0; }, 1, 2, true, {0, 16}},
      {"the cursor's shape", nothing, [](Adapter& a) { a.cursor_start = 2; }, 1, 2, true, {0, 16}},
      {"the cursor blinks off", nothing, nothing, 7, 8, true, {0, 16}},
      {"the cursor blinks on", nothing, nothing, 15, 16, true, {0, 16}},
      {"the cursor in its dark phase, moved", nothing, [](Adapter& a) { a.cursor_column = 9; }, 9, 10, false, {}},
      {"a blink phase with no blinking cell", hide_cursor, nothing, 15, 16, false, {}},
      {"a blink phase with a blinking cell",
       [](Adapter& a) {
         // The cursor would sit on cell (0, 0) and also turn at 16, so it is hidden to leave the
         // letter as the only thing that blinks. Bit 7 of the attribute makes it blink.
         hide_cursor(a);
         a.character_at(0, 0) = 'B';
         a.attribute_at(0, 0) = 0x8F;
       },
       nothing, 15, 16, true, {0, 16}},
      {"a mode set", hide_cursor, [](Adapter& a) { a.set_mode(graphics_mode_320x200); }, 1, 2, true, {0, 200}},
      {"a graphics pixel", graphics, [](Adapter& a) { a.graphics_page[63999] = 1; }, 1, 2, true, {199, 200}},
      {"a graphics DAC entry", graphics, [](Adapter& a) { a.dac[200] = {0, 0, 0}; }, 1, 2, true, {0, 200}},
      {"a graphics retrace with nothing written", graphics, nothing, 7, 8, false, {}},
      {"the text page's bytes in graphics mode", graphics, [](Adapter& a) { a.text_page[0] = 'z'; }, 1, 2, false, {}},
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
    // Numbers start at 1, which leaves 0 free to mean that a display has no picture yet.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second != first, c.new_picture);
    const bool scan_out_differs = before.width != after.width || before.pixels != after.pixels;
    EXPECT_EQ(scan_out_differs, c.new_picture) << "the number follows the scan-out";
    EXPECT_EQ(watch.picture(adapter, c.second_retrace), second) << "a third look at the same state";

    const host::PictureRows changed = watch.rows_changed_since(first);
    EXPECT_EQ(changed.empty(), c.rows.empty());
    if (!c.rows.empty()) {
      EXPECT_EQ(changed.first, c.rows.first);
      EXPECT_EQ(changed.end, c.rows.end);
    }
    if (before.width == after.width) {
      for (unsigned y = 0; y < after.height; ++y) {
        bool differs = !std::equal(before.pixels.begin() + y * after.width, before.pixels.begin() + (y + 1) * after.width,
                                   after.pixels.begin() + y * after.width);
        // The check goes one way: a row that differs must be announced, but an announced row may
        // be unchanged. A DAC change in graphics mode announces all 200 rows, although only one
        // pixel, number 1000, uses entry 200.
        if (differs) {
          EXPECT_TRUE(y >= changed.first && y < changed.end) << "row " << y << " changed unannounced";
        }
      }
    }
  }
}

}  // namespace

namespace {

TEST(PictureWatch, RowsChangedSinceAnOlderPictureCoverEveryChangeSinceThen) {
  Adapter adapter;
  hide_cursor(adapter);
  host::PictureWatch watch;
  const uint64_t start = watch.picture(adapter, 1);
  EXPECT_EQ(watch.rows_changed_since(0).end, 400u) << "a display with no picture yet draws all";
  adapter.character_at(0, 2) = 'x';
  const uint64_t second = watch.picture(adapter, 2);
  adapter.character_at(0, 20) = 'y';
  const uint64_t third = watch.picture(adapter, 3);
  EXPECT_EQ(watch.rows_changed_since(start).first, 32u);
  EXPECT_EQ(watch.rows_changed_since(start).end, 336u) << "a display that skipped a picture";
  EXPECT_EQ(watch.rows_changed_since(second).first, 320u);
  EXPECT_TRUE(watch.rows_changed_since(third).empty());
  adapter.set_mode(graphics_mode_320x200);
  watch.picture(adapter, 4);
  EXPECT_EQ(watch.rows_changed_since(third).end, 200u) << "a new mode changes every row";
  EXPECT_EQ(watch.rows_changed_since(third).first, 0u);
}

// A mode 0x13 picture whose rows `changed` (first, end) change after the first look: the
// bands a display scales, split where enough unchanged rows lie between.
TEST(PictureWatch, ChangedRowsComeInBandsSplitAtUnchangedRows) {
  using Rows = std::vector<host::PictureRows>;
  struct BandCase {
    const char* what;
    Rows changed;
    Rows bands;
  };
  // The gap is counted from one run's end to the next one's start. The table needs it to be under
  // 20: the run from 60 + gap to 80 must not be empty, and the last case expects its gaps of 20
  // rows to split.
  const unsigned gap = host::PictureWatch::band_gap;
  const auto at = [](unsigned row) { return static_cast<uint16_t>(row); };
  // In the last case six runs meet room for four bands, so the fourth starts at 90 and stretches
  // to 160 over the runs at 120 and 150, unchanged rows included.
  const BandCase cases[] = {
      {"nothing", {}, {}},
      {"one run", {{10, 20}}, {{10, 20}}},
      {"a logo and flames, black between", {{20, 60}, {150, 200}}, {{20, 60}, {150, 200}}},
      {"a gap too short to split at", {{20, 60}, {at(60 + gap - 1), 80}}, {{20, 80}}},
      {"a gap just long enough", {{20, 60}, {at(60 + gap), 80}}, {{20, 60}, {at(60 + gap), 80}}},
      {"single rows at both edges", {{0, 1}, {199, 200}}, {{0, 1}, {199, 200}}},
      {"more bands than kept: the last takes in the rest",
       {{0, 10}, {30, 40}, {60, 70}, {90, 100}, {120, 130}, {150, 160}},
       {{0, 10}, {30, 40}, {60, 70}, {90, 160}}},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.what);
    Adapter adapter;
    adapter.set_mode(graphics_mode_320x200);
    host::PictureWatch watch;
    const uint64_t first = watch.picture(adapter, 1);
    for (const host::PictureRows& rows : c.changed) {
      for (unsigned y = rows.first; y < rows.end; ++y) adapter.graphics_page[y * 320 + 7] = 9;
    }
    watch.picture(adapter, 2);
    const host::PictureBands bands = watch.bands_changed_since(first);
    // A wrong count must stop the test here, since the loop below indexes the expected bands by
    // bands.count.
    ASSERT_EQ(bands.count, static_cast<int>(c.bands.size()));
    for (int i = 0; i < bands.count; ++i) {
      EXPECT_EQ(bands.band[i].first, c.bands[static_cast<size_t>(i)].first) << "band " << i;
      EXPECT_EQ(bands.band[i].end, c.bands[static_cast<size_t>(i)].end) << "band " << i;
    }
  }
}

TEST(PictureWatch, BandsAfterANewModeOrFromNoPictureAreEveryRow) {
  Adapter adapter;
  hide_cursor(adapter);
  host::PictureWatch watch;
  const uint64_t text = watch.picture(adapter, 1);
  host::PictureBands bands = watch.bands_changed_since(0);
  ASSERT_EQ(bands.count, 1);
  EXPECT_EQ(bands.band[0].first, 0u);
  EXPECT_EQ(bands.band[0].end, 400u);
  adapter.set_mode(graphics_mode_320x200);
  adapter.graphics_page[0] = 1;
  // Only the first and last rows are written, which within one mode would give two bands. The
  // change from text makes it one band of all 200 rows.
  adapter.graphics_page[199 * 320] = 1;
  watch.picture(adapter, 2);
  bands = watch.bands_changed_since(text);
  ASSERT_EQ(bands.count, 1);
  EXPECT_EQ(bands.band[0].first, 0u);
  EXPECT_EQ(bands.band[0].end, 200u);
}

TEST(PictureWatch, TheCursorShowsItsColourOverABlank) {
  Adapter adapter;  // the cursor at the top left, over a blank in colour 7
  host::PictureWatch watch;
  const uint64_t first = watch.picture(adapter, 1);
  // A blank shows none of its foreground colour, so the cursor is the only place where entry 7 is
  // visible. Retraces 1 and 2 are both in its lit phase, so the new number can come only from the
  // colour.
  adapter.dac[7] = {0, 0, 63};
  EXPECT_NE(watch.picture(adapter, 2), first);
  EXPECT_EQ(watch.rows_changed_since(first).end, 16u);
}

}  // namespace

namespace {

// An indexed picture carries its palette along, so a text colour that no cell shows still changes
// it, while the RGB picture stays the same. Entry 6 changes neither, because text colours reach
// the DAC through the attribute palette and none of them lands on 6.
TEST(PictureWatch, IndexedPicturesChangeWithEveryTextColourShownOrNot) {
  struct Case {
    const char* what;
    std::function<void(Adapter&)> change;
    bool new_picture, new_indexed_picture;
  } cases[] = {
      {"a text colour no cell shows", [](Adapter& a) { a.dac[1] = {0, 0, 9}; }, false, true},
      {"a DAC entry that is no text colour", [](Adapter& a) { a.dac[6] = {0, 0, 9}; }, false, false},
      {"a character", [](Adapter& a) { a.character_at(1, 1) = 'q'; }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Adapter adapter;
    hide_cursor(adapter);
    host::PictureWatch watch;
    watch.picture(adapter, 1);
    const uint64_t shown = watch.number(), indexed = watch.indexed_number();
    host::IndexedPicture before, after;
    host::scan_out_indexed(adapter, 1, before);
    c.change(adapter);
    watch.picture(adapter, 2);
    host::scan_out_indexed(adapter, 2, after);
    EXPECT_EQ(watch.number() != shown, c.new_picture);
    EXPECT_EQ(watch.indexed_number() != indexed, c.new_indexed_picture);
    EXPECT_EQ(before.pixels != after.pixels || before.palette != after.palette, c.new_indexed_picture);
  }
}

}  // namespace

namespace {

// steady_until names the first later retrace at which blinking alone can change the picture. Asked
// at a turn it gives the next one, 16 for 8, and UINT64_MAX means that nothing will turn. The text
// page has 25 lines, so a cursor on row 30 does not count.
TEST(PictureWatch, SteadyUntilTheNextTurnOfWhatBlinks) {
  struct Case {
    const char* what;
    std::function<void(Adapter&)> setup;
    uint64_t retrace, steady_until;
  } cases[] = {
      {"a shown cursor turns every 8 retraces", nothing, 3, 8},
      {"from a turn to the next", nothing, 8, 16},
      {"nothing blinks", hide_cursor, 3, UINT64_MAX},
      {"a blinking cell turns every 16",
       [](Adapter& a) {
         hide_cursor(a);
         // Only the attribute is set here, no character: the blink bit alone counts. From retrace
         // 17 the next multiple of 16 is 32.
         a.attribute_at(3, 3) = 0x87;
       },
       17, 32},
      {"the cursor off the page", [](Adapter& a) { a.cursor_row = 30; }, 3, UINT64_MAX},
      {"graphics", graphics, 3, UINT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Adapter adapter;
    c.setup(adapter);
    host::PictureWatch watch;
    watch.picture(adapter, c.retrace);
    EXPECT_EQ(watch.steady_until(adapter, c.retrace), c.steady_until);
  }
}

}  // namespace
