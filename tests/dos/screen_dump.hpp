#pragma once
// The file SCRDUMP.COM writes (tests/dos/programs/screen_dump.cpp), and reading text back
// from screenshots with the adapter's own font.

#include <stdint.h>

#include <array>
#include <optional>
#include <string>

#include "dosbox_colour.hpp"

struct ScreenDump {
  std::array<uint8_t, 4000> page;
  uint8_t cursor_column;
  uint8_t cursor_row;
  uint8_t mode;
  std::array<uint8_t, 768> dac;
  std::array<uint8_t, 4> break_vector;
  std::array<uint8_t, 4096> font16;  // 256 glyphs of 16 rows
  std::array<uint8_t, 1024> font8;   // codes 0..127, 8 rows each

  // 0-based column and row.
  uint8_t character(int column, int row) const { return page[(row * 80 + column) * 2]; }
  uint8_t attribute(int column, int row) const { return page[(row * 80 + column) * 2 + 1]; }
  std::string text(int column, int row, int count) const;
  Rgb dac_entry(int index) const { return {dac[index * 3], dac[index * 3 + 1], dac[index * 3 + 2]}; }
};

std::optional<ScreenDump> read_screen_dump(const std::string& path);

// One text cell of a 720 x 400 screenshot read back with the 8 x 16 font: its character
// and its two colours, or nothing if no glyph fits.
struct ShownCell {
  uint8_t character;
  Rgb foreground;
  Rgb background;
};
std::optional<ShownCell> read_cell(const Picture& shot, const std::array<uint8_t, 4096>& font16, int column, int row);
// The text of `count` cells; '?' where no glyph fits.
std::string read_text(const Picture& shot, const std::array<uint8_t, 4096>& font16, int column, int row, int count);
