#include "host/terminal/terminal_colour.hpp"

#include <string.h>

namespace host::terminal {

namespace {

constexpr uint8_t cube_levels[6] = {0, 95, 135, 175, 215, 255};

uint32_t distance(uint32_t a, uint32_t b) {
  int dr = static_cast<int>((a >> 16) & 255) - static_cast<int>((b >> 16) & 255);
  int dg = static_cast<int>((a >> 8) & 255) - static_cast<int>((b >> 8) & 255);
  int db = static_cast<int>(a & 255) - static_cast<int>(b & 255);
  return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

// Nearest of the six cube levels to an 8-bit component.
unsigned cube_step(unsigned v) {
  unsigned best = 0;
  for (unsigned i = 1; i < 6; ++i) {
    int here = static_cast<int>(v) - cube_levels[i];
    int there = static_cast<int>(v) - cube_levels[best];
    if (here * here < there * there) best = i;
  }
  return best;
}

TermColour nearest256(uint32_t rgb) {
  // The 16 system colours differ from terminal to terminal, so only the cube and the
  // grey ramp, whose values are fixed, are candidates.
  unsigned r = cube_step((rgb >> 16) & 255), g = cube_step((rgb >> 8) & 255), b = cube_step(rgb & 255);
  TermColour best = 16 + 36 * r + 6 * g + b;
  uint32_t best_distance = distance(rgb, palette256_rgb(static_cast<uint8_t>(best)));
  for (unsigned grey = 232; grey < 256; ++grey) {
    uint32_t d = distance(rgb, palette256_rgb(static_cast<uint8_t>(grey)));
    if (d < best_distance) {
      best = grey;
      best_distance = d;
    }
  }
  return best;
}

TermColour nearest16(uint32_t rgb) {
  TermColour best = 0;
  uint32_t best_distance = distance(rgb, basic16_rgb(0));
  for (uint8_t i = 1; i < 16; ++i) {
    uint32_t d = distance(rgb, basic16_rgb(i));
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

bool contains(const char* text, const char* word) { return text != nullptr && strstr(text, word) != nullptr; }

}  // namespace

ColourDepth colour_depth_from(const char* colorterm, const char* term, TerminfoColours terminfo) {
  if (contains(colorterm, "truecolor") || contains(colorterm, "24bit")) return ColourDepth::truecolour;
  // Direct-colour entries (xterm-direct) give colors as 2^24.
  if (terminfo.direct || terminfo.colors >= (1 << 24)) return ColourDepth::truecolour;
  if (terminfo.colors >= 256) return ColourDepth::palette256;
  if (contains(term, "256")) return ColourDepth::palette256;
  return ColourDepth::basic16;
}

uint32_t palette256_rgb(uint8_t index) {
  if (index < 16) return basic16_rgb(index);
  if (index >= 232) {
    uint32_t v = 8 + 10u * (index - 232u);
    return (v << 16) | (v << 8) | v;
  }
  unsigned cube = index - 16u;
  return (uint32_t{cube_levels[cube / 36]} << 16) | (uint32_t{cube_levels[(cube / 6) % 6]} << 8) | cube_levels[cube % 6];
}

// The basic colours as the text adapter draws them (brown, not dark yellow, in slot 3), so
// the sixteen text colours map onto them exactly. In ANSI order: bit 0 red, bit 1 green,
// bit 2 blue, bit 3 bright.
uint32_t basic16_rgb(uint8_t index) {
  index &= 15;
  if (index == 3) return 0xAA5500;
  uint32_t on = (index & 8) ? 0xFF : 0xAA;
  uint32_t off = (index & 8) ? 0x55 : 0x00;
  uint32_t r = (index & 1) ? on : off, g = (index & 2) ? on : off, b = (index & 4) ? on : off;
  return (r << 16) | (g << 8) | b;
}

TermColour reduce(uint32_t rgb, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::truecolour: return rgb & 0xFFFFFF;
    case ColourDepth::palette256: return nearest256(rgb);
    case ColourDepth::basic16: return nearest16(rgb);
  }
  return rgb;
}

}  // namespace host::terminal
