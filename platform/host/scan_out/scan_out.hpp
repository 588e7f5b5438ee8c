#pragma once
// Scan-out: the picture the adapter shows at a retrace, as the displays and captures take it.
//
//   mode 0x13  320 x 200, each pixel the DAC entry its graphics-page byte names
//   text       720 x 400, 80 x 25 cells of 9 x 16 pixels drawn from the text font; codes
//              C0h-DFh repeat their eighth column in the ninth, all others leave it background.
//              Attribute bit 7 blinks: the background takes bits 4-6 only, and the foreground is
//              hidden in the second half of every 32 retraces. The cursor, when its shape
//              shows, fills scan lines start..end of its cell in the cell's foreground colour
//              in the first half of every 16 retraces.

#include <stdint.h>

#include "host/pc/adapter.hpp"
#include "host/scan_out/picture.hpp"

namespace host {

inline constexpr uint16_t text_cell_width = 9;
inline constexpr uint16_t text_cell_height = 16;
inline constexpr uint16_t text_picture_width = text_columns * text_cell_width;   // 720
inline constexpr uint16_t text_picture_height = text_rows * text_cell_height;    // 400

// A 6-bit DAC component as 8 bits, exactly: 0 stays 0, 63 becomes 255.
constexpr uint8_t widen_component(uint8_t six_bits) {
  return static_cast<uint8_t>((six_bits & 63) << 2 | (six_bits & 63) >> 4);
}

// 0x00RRGGBB of a DAC colour.
constexpr uint32_t rgb_of(DacColor colour) {
  return static_cast<uint32_t>(widen_component(colour.red)) << 16 |
         static_cast<uint32_t>(widen_component(colour.green)) << 8 | widen_component(colour.blue);
}

// Whether blinking characters show their foreground at this retrace.
constexpr bool blink_on(uint64_t retrace) { return (retrace / 16) % 2 == 0; }
// Whether the cursor is drawn at this retrace.
constexpr bool cursor_blink_on(uint64_t retrace) { return (retrace / 8) % 2 == 0; }

// The scan lines of its cell the text cursor fills at this retrace (first..last); false when
// no cursor is drawn.
bool cursor_lines(const Adapter& adapter, uint64_t retrace, unsigned& first, unsigned& last);

void scan_out(const Adapter& adapter, uint64_t retrace, RgbPicture& out);

// Only these rows of `out`, which holds an earlier picture of this mode; another mode or
// size is scanned out whole.
void scan_out(const Adapter& adapter, uint64_t retrace, RgbPicture& out, PictureRows rows);

// Whether a text glyph lights any of its pixels (else its cell shows only the background).
bool glyph_has_foreground(uint8_t code);

// The same picture with palette indices: the page byte and the DAC in mode 0x13, the text
// colour 0..15 and the 16 text colours in text mode.
void scan_out_indexed(const Adapter& adapter, uint64_t retrace, IndexedPicture& out);

}  // namespace host
