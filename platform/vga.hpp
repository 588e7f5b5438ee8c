#pragma once
// The nine hardware operations the intros drive themselves, and the types they move.
// Logic code reaches the adapter, the keyboard port and the ROM font through these alone;
// each backend (host/, dos/) implements them.
//
//   set_video_mode          BIOS int 10h, AH=00h (bit 7 clear: the screen is cleared)
//   set_dac_entry           index to port 3C8h, then red, green, blue to 3C9h (low 6 bits kept)
//   wait_retrace_start/end  poll bit 3 of input status register 1, port 3DAh
//   hide_text_cursor        BIOS int 10h, AH=01h, start line 1, end line 0
//   copy_to_text_memory     4000 bytes to B800:0000
//   copy_to_graphics_memory 64000 bytes to A000:0000
//   read_scan_code          one read of port 60h
//   rom_font_row            the byte at F000:FA6E + 8 * code + row

#include <stdint.h>

#include "program_memory.hpp"

struct DacColor {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// Bits 0-3 foreground colour, bits 4-6 background colour, bit 7 blink.
using TextAttribute = uint8_t;

// Make code 0x01..0x7F when a key goes down, make + 0x80 when it comes up; 0xE0/0xE1 prefixes.
using ScanCode = uint8_t;

inline constexpr uint8_t text_mode_80x25 = 0x03;
inline constexpr uint8_t graphics_mode_320x200 = 0x13;

inline constexpr uint16_t text_columns = 80;
inline constexpr uint16_t text_rows = 25;
inline constexpr uint16_t text_page_bytes = text_columns * text_rows * 2;  // character, attribute

inline constexpr uint16_t graphics_width = 320;
inline constexpr uint16_t graphics_height = 200;
inline constexpr uint16_t graphics_page_bytes = 64000;

inline constexpr uint16_t dac_entries = 256;

// The exact content of one text page: cell (column c, row r), counted from 0, at byte
// 2 * (80 * r + c), character code then attribute.
struct ScreenImage {
  uint8_t bytes[text_page_bytes];
};

void set_video_mode(uint8_t mode);
void set_dac_entry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void wait_retrace_start();
void wait_retrace_end();
void hide_text_cursor();
void copy_to_text_memory(const ScreenImage& image);
void copy_to_graphics_memory(MemoryBlock frame);
ScanCode read_scan_code();
uint8_t rom_font_row(uint8_t code, uint8_t row);
