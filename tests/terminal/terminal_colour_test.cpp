#include <gtest/gtest.h>

#include "host/terminal/terminal_colour.hpp"

namespace {

using namespace host::terminal;

TEST(TerminalColour, DepthFromTheEnvironment) {
  struct Case {
    const char* colorterm;
    const char* term;
    ColourDepth depth;
  } cases[] = {
      {"truecolor", "xterm", ColourDepth::truecolour},
      {"24bit", nullptr, ColourDepth::truecolour},
      {"truecolor", "xterm-256color", ColourDepth::truecolour},
      {nullptr, "xterm-256color", ColourDepth::palette256},
      {"", "tmux-256color", ColourDepth::palette256},
      {"yes", "screen", ColourDepth::basic16},
      {nullptr, "xterm", ColourDepth::basic16},
      {nullptr, nullptr, ColourDepth::basic16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour_depth_from(c.colorterm, c.term), c.depth)
        << (c.colorterm ? c.colorterm : "(unset)") << " / " << (c.term ? c.term : "(unset)");
  }
}

TEST(TerminalColour, TruecolourKeepsTheColour) {
  EXPECT_EQ(reduce(0x123456, ColourDepth::truecolour), 0x123456u);
  EXPECT_NE(reduce(0, ColourDepth::truecolour), default_colour);
}

TEST(TerminalColour, NearestOfThe256Colours) {
  struct Case {
    uint32_t rgb;
    TermColour index;
  } cases[] = {
      {0x000000, 16},   // cube black, not system colour 0, whose shade varies
      {0xFFFFFF, 231},  // cube white
      {0xFF0000, 196},  {0x00FF00, 46}, {0x0000FF, 21},
      {0x5F87AF, 67},   // exact cube levels 95, 135, 175
      {0x808080, 244},  // grey ramp: 8 + 10 * 12 = 128
      {0x0A0A0A, 232},  {0xEEEEEE, 255},
      {0xFF5500, 202},  // orange: 255, 95, 0
  };
  for (const Case& c : cases) EXPECT_EQ(reduce(c.rgb, ColourDepth::palette256), c.index) << std::hex << c.rgb;
  // Never a system colour, and always at least as near as any cube or grey entry.
  for (uint32_t rgb : {0x123456u, 0xABCDEFu, 0x7F7F00u, 0x010203u, 0xFEDCBAu}) {
    TermColour index = reduce(rgb, ColourDepth::palette256);
    ASSERT_GE(index, 16u);
    ASSERT_LE(index, 255u);
    auto distance = [](uint32_t x, uint32_t y) {
      int dr = int((x >> 16) & 255) - int((y >> 16) & 255), dg = int((x >> 8) & 255) - int((y >> 8) & 255),
          db = int(x & 255) - int(y & 255);
      return dr * dr + dg * dg + db * db;
    };
    int chosen = distance(rgb, palette256_rgb(static_cast<uint8_t>(index)));
    for (unsigned other = 16; other < 256; ++other) {
      EXPECT_LE(chosen, distance(rgb, palette256_rgb(static_cast<uint8_t>(other)))) << std::hex << rgb << " " << other;
    }
  }
}

TEST(TerminalColour, TheSixteenTextColoursMapOntoTheBasicColours) {
  // Text colour (VGA order: bit 0 blue, bit 2 red) -> ANSI colour (bit 0 red, bit 2 blue).
  const uint8_t ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  const DacColor text[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                             {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                             {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (unsigned c = 0; c < 16; ++c) {
    EXPECT_EQ(reduce(host::rgb_of(text[c]), ColourDepth::basic16), ansi[c]) << "text colour " << c;
    EXPECT_EQ(basic16_rgb(ansi[c]), host::rgb_of(text[c])) << "text colour " << c;
  }
  EXPECT_EQ(reduce(0xFF6060, ColourDepth::basic16), 9u);
  EXPECT_EQ(reduce(0x202020, ColourDepth::basic16), 0u);
}

}  // namespace
