#pragma once
// Colours as a terminal takes them: 24-bit, the 256-colour palette or the 16 basic colours.

#include <stdint.h>

#include "vga.hpp"

namespace host::terminal {

enum class ColourDepth { truecolour, palette256, basic16 };

// What the terminal says it can show: COLORTERM first, then TERM (either may be null).
ColourDepth colour_depth_from(const char* colorterm, const char* term);

// A colour in the terminal's terms: 0x00RRGGBB in truecolour, else a palette index.
// default_colour leaves the terminal's own foreground or background.
using TermColour = uint32_t;
inline constexpr TermColour default_colour = 0xFF000000u;

// A 6-bit DAC component widened exactly to 8 bits.
constexpr uint8_t widen(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

constexpr uint32_t rgb_of(DacColor c) {
  return (uint32_t{widen(c.red & 63)} << 16) | (uint32_t{widen(c.green & 63)} << 8) | widen(c.blue & 63);
}

// The nearest colour the terminal has to 0x00RRGGBB.
TermColour reduce(uint32_t rgb, ColourDepth depth);

// What the 256-colour palette and the 16 basic colours look like (0x00RRGGBB).
uint32_t palette256_rgb(uint8_t index);
uint32_t basic16_rgb(uint8_t index);

}  // namespace host::terminal
