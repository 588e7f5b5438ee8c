/*
 * Finds out at a retrace whether the picture differs from the last one seen, and in which rows, by
 * keeping a copy of the page and of what else shapes it: colours, blink phase and cursor.
 * picture() compares the page first, since that refreshes the colours and blinking noted for each
 * text row, which looks_of and compare_looks then rely on. Rows found changed are stamped with the
 * number the new picture will get.
 */
#include "host/scan_out/picture_watch.hpp"

#include <string.h>

#include <algorithm>

namespace host {

namespace {

bool same(const DacColor& a, const DacColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

unsigned rows_of(bool graphics) { return graphics ? graphics_height : text_picture_height; }

}  // namespace

PictureWatch::Looks PictureWatch::looks_of(const Adapter& adapter, uint64_t retrace) const {
  Looks looks;
  looks.graphics = adapter.graphics();
  if (looks.graphics) {
    memcpy(looks.colours, adapter.dac, sizeof adapter.dac);
    return looks;
  }
  bool blinking = false;
  for (bool row : row_blinks_) blinking = blinking || row;
  for (unsigned c = 0; c < 16; ++c) looks.colours[c] = adapter.text_colour(static_cast<uint8_t>(c));
  // Stays false while no row blinks, so a page without blinking cells looks the same in both
  // phases.
  looks.blink_phase = blinking && blink_on(retrace);
  unsigned first = 0, last = 0;
  looks.cursor_drawn = cursor_lines(adapter, retrace, first, last);
  if (looks.cursor_drawn) {
    looks.cursor_column = adapter.cursor_column;
    looks.cursor_row = adapter.cursor_row;
    looks.cursor_first = static_cast<uint8_t>(first);
    looks.cursor_last = static_cast<uint8_t>(last);
  }
  return looks;
}

void PictureWatch::mark(unsigned first, unsigned end) {
  // The stamp is number_ + 1 because picture() raises number_ only once the comparing is done.
  for (unsigned row = first; row < end; ++row) changed_at_[row] = number_ + 1;
  marked_ = marked_ || first < end;
}

// With `all` set no row is compared, only copied and marked: the saved page is then from the other
// mode, or there is none yet.
void PictureWatch::compare_page(const Adapter& adapter, bool all) {
  if (adapter.graphics()) {
    for (unsigned row = 0; row < graphics_height; ++row) {
      const size_t at = size_t{row} * graphics_width;
      if (!all && memcmp(page_ + at, adapter.graphics_page + at, graphics_width) == 0) continue;
      memcpy(page_ + at, adapter.graphics_page + at, graphics_width);
      mark(row, row + 1);
    }
    return;
  }
  constexpr unsigned row_bytes = 2 * text_columns;
  for (unsigned row = 0; row < text_rows; ++row) {
    const uint8_t* now = adapter.text_page + row * row_bytes;
    if (!all && memcmp(page_ + row * row_bytes, now, row_bytes) == 0) continue;
    memcpy(page_ + row * row_bytes, now, row_bytes);
    // One bit for each colour the row shows. Attribute 0x1E under a visible glyph sets bits 14 and
    // 1, giving 0x4002; under a glyph without foreground only bit 1. The background has three
    // bits, as bit 7 means blinking.
    uint16_t colours = 0;
    bool blinks = false;
    for (unsigned column = 0; column < text_columns; ++column) {
      const uint8_t attribute = now[2 * column + 1];
      if (glyph_has_foreground(now[2 * column])) colours |= static_cast<uint16_t>(1u << (attribute & 15));
      colours |= static_cast<uint16_t>(1u << ((attribute >> 4) & 7));
      blinks = blinks || (attribute & 0x80) != 0;
    }
    row_colours_[row] = colours;
    row_blinks_[row] = blinks;
    mark_text_row(row);
  }
}

void PictureWatch::compare_looks(const Looks& now) {
  if (now.graphics) {
    // Which rows use which DAC entry is not tracked, so one changed entry marks the whole picture.
    for (unsigned entry = 0; entry < dac_entries; ++entry) {
      if (!same(now.colours[entry], looks_.colours[entry])) {
        mark(0, graphics_height);
        return;
      }
    }
    return;
  }
  uint16_t recoloured = 0;
  for (unsigned c = 0; c < 16; ++c) {
    if (!same(now.colours[c], looks_.colours[c])) recoloured |= static_cast<uint16_t>(1u << c);
  }
  // Set even if no row shows the changed colour: indexed_number_ then goes up while number_ may
  // stay.
  recoloured_ = recoloured != 0;
  for (unsigned row = 0; row < text_rows; ++row) {
    if ((row_colours_[row] & recoloured) != 0) mark_text_row(row);
    if (now.blink_phase != looks_.blink_phase && row_blinks_[row]) mark_text_row(row);
  }
  const bool cursor_moved = now.cursor_drawn != looks_.cursor_drawn || now.cursor_column != looks_.cursor_column ||
                            now.cursor_row != looks_.cursor_row || now.cursor_first != looks_.cursor_first ||
                            now.cursor_last != looks_.cursor_last;
  // The cursor is drawn in its cell's foreground, shown there even over a blank.
  const unsigned ink = page_[2 * (text_columns * now.cursor_row + now.cursor_column) + 1] & 15u;
  if (now.cursor_drawn && (recoloured >> ink & 1) != 0) mark_text_row(now.cursor_row);
  // The row the cursor left must be redrawn without it, and the row it is now in with it.
  if (cursor_moved) {
    if (looks_.cursor_drawn) mark_text_row(looks_.cursor_row);
    if (now.cursor_drawn) mark_text_row(now.cursor_row);
  }
}

uint64_t PictureWatch::picture(const Adapter& adapter, uint64_t retrace) {
  marked_ = false;
  recoloured_ = false;
  const bool new_mode = number_ == 0 || adapter.graphics() != looks_.graphics;
  compare_page(adapter, new_mode);
  const Looks now = looks_of(adapter, retrace);
  if (new_mode) {
    mark(0, rows_of(now.graphics));
  } else {
    compare_looks(now);
  }
  // Replaced only after compare_looks has used the previous looks.
  looks_ = now;
  if (marked_) {
    ++number_;
    if (new_mode) mode_since_ = number_;
  }
  if (marked_ || recoloured_) ++indexed_number_;
  return number_;
}

// The retrace at which blinking alone may next alter the picture, if the adapter is left as it is;
// UINT64_MAX when nothing blinks. The blinking rows are those noted by the last picture() call, so
// that has to come first.
uint64_t PictureWatch::steady_until(const Adapter& adapter, uint64_t retrace) const {
  if (adapter.graphics()) return UINT64_MAX;
  uint64_t until = UINT64_MAX;
  // The cursor turns every 8 retraces, blinking cells every 16.
  if (adapter.cursor_shown() && adapter.cursor_column < text_columns && adapter.cursor_row < text_rows)
    until = (retrace / 8 + 1) * 8;
  // At retrace 21 the cursor turns at 24 and blinking cells at 32, so with both the answer is 24.
  for (bool blinks : row_blinks_) {
    if (blinks) until = std::min(until, (retrace / 16 + 1) * 16);
  }
  return until;
}

}  // namespace host
