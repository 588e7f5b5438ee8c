#pragma once
// The substitute VGA adapter: what a BIOS mode set resets and what the programs write.
//
//   mode            0x03 (80 x 25 colour text; 0-2 and 7 behave as it) or 0x13 (320 x 200, 256 colours)
//   dac             256 entries of 6-bit red, green, blue
//   attribute       16 entries: text colour -> DAC entry (IBM default 0-5, 20, 7, 56-63)
//   text_page       B800:0000, 4000 bytes, character then attribute, row by row
//   graphics_page   A000:0000, 64000 bytes, one DAC entry number per pixel
//   cursor          BIOS page-0 cursor position and its shape in scan lines of the 16-line cell;
//                   start below end draws no cursor

#include <stdint.h>

#include "vga.hpp"

namespace host {

inline constexpr uint8_t default_cursor_start = 13;
inline constexpr uint8_t default_cursor_end = 14;

struct Adapter {
  uint8_t mode = text_mode_80x25;
  DacColor dac[dac_entries] = {};
  uint8_t attribute_palette[16] = {};
  uint8_t text_page[text_page_bytes] = {};
  uint8_t graphics_page[graphics_page_bytes] = {};
  uint8_t cursor_column = 0;  // 0-based
  uint8_t cursor_row = 0;
  uint8_t cursor_start = default_cursor_start;
  uint8_t cursor_end = default_cursor_end;

  Adapter() { set_mode(text_mode_80x25); }

  // A BIOS mode set with bit 7 clear: page cleared, palettes and cursor back to defaults.
  void set_mode(uint8_t new_mode);

  bool graphics() const { return mode == graphics_mode_320x200; }
  bool cursor_shown() const { return cursor_start <= cursor_end; }

  // The colour a text colour 0..15 shows, through the attribute palette and the DAC.
  DacColor text_colour(uint8_t colour) const { return dac[attribute_palette[colour & 15]]; }

  uint8_t& character_at(unsigned column, unsigned row) { return text_page[2 * (80 * row + column)]; }
  uint8_t& attribute_at(unsigned column, unsigned row) { return text_page[2 * (80 * row + column) + 1]; }
  uint8_t character_at(unsigned column, unsigned row) const { return text_page[2 * (80 * row + column)]; }
  uint8_t attribute_at(unsigned column, unsigned row) const { return text_page[2 * (80 * row + column) + 1]; }
};

// Entries 0-63 after a text mode set: bits 2, 1, 0 of the entry number add 42 to red, green,
// blue; bits 5, 4, 3 add 21.
DacColor ega_default_colour(uint8_t entry);
// The whole default DAC of mode 0x13 (entry 0 black).
DacColor graphics_default_colour(uint8_t entry);

}  // namespace host
