#pragma once
// Tells a retrace that shows the same picture as the one before from one that does not,
// and which rows of the picture changed, without scanning out: it keeps what the scan-out
// draws from (the page, the colours that page is drawn in, the cursor and the blink phase
// where they show) and compares that. Displays and captures then skip the work for a
// picture they already have, or for the rows of it they have: most retraces of a fade show
// what the last one showed, and most of its steps recolour a single row.

#include <stdint.h>

#include "host/pc/adapter.hpp"
#include "host/scan_out/picture.hpp"
#include "host/scan_out/scan_out.hpp"

namespace host {

class PictureWatch {
 public:
  // The number of the picture the adapter shows at this retrace: 1 at the first call, the
  // last call's number again while nothing that scan_out draws from has changed, else one
  // more. A DAC entry no shown colour uses, a hidden cursor moved, a blink phase with no
  // blinking cell: none of these makes a new picture.
  uint64_t picture(const Adapter& adapter, uint64_t retrace);

  // The number the last call gave.
  uint64_t number() const { return number_; }

  // The same for the indexed scan-out (captures): its palette holds all 16 text colours,
  // so a text colour no cell shows makes a new indexed picture all the same.
  uint64_t indexed_number() const { return indexed_number_; }

  // The first retrace after `retrace` whose picture may differ with the adapter as it is
  // (a cursor or blinking cells turn at the blink phases); UINT64_MAX when none would.
  uint64_t steady_until(const Adapter& adapter, uint64_t retrace) const;

  // The rows (of the scan-out) that may differ between picture `since` and the latest one;
  // every row when `since` is 0 or before the last change of mode. Inline: the window
  // display, a module of its own, calls it without the rest of the scan-out.
  PictureRows rows_changed_since(uint64_t since) const {
    const unsigned rows = looks_.graphics ? graphics_height : text_picture_height;
    if (since >= number_) return {};
    if (since < mode_since_) return {0, static_cast<uint16_t>(rows)};
    unsigned first = 0, end = rows;
    while (first < rows && changed_at_[first] <= since) ++first;
    while (end > first && changed_at_[end - 1] <= since) --end;
    return {static_cast<uint16_t>(first), static_cast<uint16_t>(end)};
  }

  // The same rows split into bands where at least `band_gap` unchanged rows lie between
  // (the fire's logo and its flames, with black rows between them): a display scales and
  // presents each band, not the black between. Shorter gaps are drawn through, as a band
  // costs a call and a rectangle of its own.
  static constexpr unsigned band_gap = 8;
  PictureBands bands_changed_since(uint64_t since) const {
    PictureBands bands;
    const PictureRows span = rows_changed_since(since);
    if (span.empty()) return bands;
    if (since < mode_since_) {
      bands.band[0] = span;
      bands.count = 1;
      return bands;
    }
    unsigned row = span.first;
    while (row < span.end) {
      unsigned end = row + 1;
      // Runs on through changed rows and through gaps too short to split at.
      for (;;) {
        while (end < span.end && changed_at_[end] > since) ++end;
        unsigned next = end;
        while (next < span.end && changed_at_[next] <= since) ++next;
        if (next == span.end || next - end >= band_gap) break;
        end = next;
      }
      const PictureRows band{static_cast<uint16_t>(row), static_cast<uint16_t>(end)};
      if (bands.count < PictureBands::most) {
        bands.band[bands.count++] = band;
      } else {
        bands.band[PictureBands::most - 1].end = band.end;
      }
      row = end;
      while (row < span.end && changed_at_[row] <= since) ++row;
    }
    return bands;
  }

 private:
  // Everything but the page.
  struct Looks {
    bool graphics = false;
    DacColor colours[dac_entries] = {};  // text mode: the 16 text colours, the rest 0
    bool blink_phase = false;            // text mode with a blinking cell: the foreground shows
    bool cursor_drawn = false;
    uint8_t cursor_column = 0, cursor_row = 0, cursor_first = 0, cursor_last = 0;
  };

  Looks looks_of(const Adapter& adapter, uint64_t retrace) const;
  // Compares the page row by row, keeps the new one, and marks the rows that differ.
  void compare_page(const Adapter& adapter, bool all);
  void compare_looks(const Looks& now);
  void mark(unsigned first, unsigned end);
  void mark_text_row(unsigned row) { mark(row * text_cell_height, (row + 1) * text_cell_height); }

  uint64_t number_ = 0;
  uint64_t indexed_number_ = 0;
  bool recoloured_ = false;  // a text colour changed, shown or not
  uint64_t mode_since_ = 0;  // the first picture of the current mode
  bool marked_ = false;  // a row was marked for the picture being looked at
  Looks looks_;
  uint8_t page_[graphics_page_bytes] = {};
  // Of the kept text page, per text row: the text colours it shows (foregrounds of glyphs
  // that light anything, every background), and whether a cell blinks.
  uint16_t row_colours_[text_rows] = {};
  bool row_blinks_[text_rows] = {};
  // The picture number at which each row of the scan-out last changed.
  uint64_t changed_at_[text_picture_height] = {};
};

}  // namespace host
