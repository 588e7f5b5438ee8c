#pragma once
// Colours as a terminal takes them: 24-bit, the 256-colour palette or the 16 basic colours.

#include <stdint.h>

#include "host/scan_out/scan_out.hpp"
#include "host/terminal/terminfo_colours.hpp"

namespace host::terminal {

enum class ColourDepth { truecolour, palette256, basic16 };

// What the terminal says it can show: COLORTERM first, then its terminfo entry (24-bit
// flags, the colors number), then the name in TERM (either name may be null).
ColourDepth colour_depth_from(const char* colorterm, const char* term, TerminfoColours terminfo = {});

// A colour in the terminal's terms: 0x00RRGGBB in truecolour, else a palette index.
// default_colour leaves the terminal's own foreground or background.
using TermColour = uint32_t;
inline constexpr TermColour default_colour = 0xFF000000u;

// The nearest colour the terminal has to 0x00RRGGBB.
TermColour reduce(uint32_t rgb, ColourDepth depth);

// What the 256-colour palette and the 16 basic colours look like (0x00RRGGBB).
uint32_t palette256_rgb(uint8_t index);
uint32_t basic16_rgb(uint8_t index);

}  // namespace host::terminal
