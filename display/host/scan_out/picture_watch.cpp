/*
 * Numbers the pictures by comparing each retrace with the state kept from the call before: first
 * the page bytes, then the colours, cursor and blink phase that looks_of gathers. Both are stored
 * again for the next call, so one watch must follow one adapter.
 */
#include "host/scan_out/picture_watch.hpp"

#include <string.h>

#include "host/scan_out/scan_out.hpp"

namespace host {

namespace {

bool same(const DacColor& a, const DacColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// The odd byte of each cell is its attribute; bit 7 asks for blinking.
bool has_blinking_cell(const uint8_t* text_page) {
  for (unsigned cell = 0; cell < text_page_bytes / 2; ++cell) {
    if (text_page[2 * cell + 1] & 0x80) return true;
  }
  return false;
}

}  // namespace

// Whatever does not show keeps its default value, so that it compares equal from call to call.
PictureWatch::Looks PictureWatch::looks_of(const Adapter& adapter, uint64_t retrace, bool blinking_cells) {
  Looks looks;
  looks.graphics = adapter.graphics();
  if (looks.graphics) {
    memcpy(looks.colours, adapter.dac, sizeof adapter.dac);
    return looks;
  }
  for (unsigned c = 0; c < 16; ++c) looks.colours[c] = adapter.text_colour(static_cast<uint8_t>(c));
  looks.blink_phase = blinking_cells && blink_on(retrace);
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

uint64_t PictureWatch::picture(const Adapter& adapter, uint64_t retrace) {
  const uint8_t* page = adapter.graphics() ? adapter.graphics_page : adapter.text_page;
  const size_t page_bytes = adapter.graphics() ? graphics_page_bytes : text_page_bytes;
  // The mode is tested before memcmp, so the kept page is compared only with a page of its own
  // kind and size.
  bool changed = number_ == 0 || adapter.graphics() != looks_.graphics || memcmp(page_, page, page_bytes) != 0;
  if (changed) {
    memcpy(page_, page, page_bytes);
    // Scanned only for a new page; the flag stays true to an unchanged one.
    blinking_cells_ = !adapter.graphics() && has_blinking_cell(page);
  }
  const Looks now = looks_of(adapter, retrace, blinking_cells_);
  if (!changed) {
    changed = now.blink_phase != looks_.blink_phase || now.cursor_drawn != looks_.cursor_drawn ||
              now.cursor_column != looks_.cursor_column || now.cursor_row != looks_.cursor_row ||
              now.cursor_first != looks_.cursor_first || now.cursor_last != looks_.cursor_last;
    for (unsigned entry = 0; !changed && entry < dac_entries; ++entry) changed = !same(now.colours[entry], looks_.colours[entry]);
  }
  looks_ = now;
  if (changed) ++number_;
  return number_;
}

}  // namespace host
