#pragma once
// The host adapter's two fonts, made at build time from freely licensed fonts (Terminus 8x16
// for the text page, Schumacher Clean 8x8 for the ROM font), never from ROM dumps.

#include <stdint.h>

namespace host {

// Code page 437 codes 0..255, 16 pixel rows of 8 bits, bit 7 the leftmost pixel. The ninth
// column of a text cell is not in the font; the scan-out adds it.
extern const uint8_t text_font[256][16];

// Codes 0..127, 8 pixel rows of 8 bits, bit 7 the leftmost pixel: what rom_font_row reads.
extern const uint8_t rom_font[128][8];

}  // namespace host
