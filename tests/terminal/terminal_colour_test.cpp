/*
 * Two things are checked: how the colour depth is chosen from COLORTERM, the terminal's name and
 * its terminfo entry, and how a 24-bit colour is reduced to that depth. The choice is tested as a
 * plain function of its inputs, while the terminfo lookup reads real compiled entries through the
 * TERMINFO variable. Reduction is checked against worked values and, for 256 colours, against
 * every entry it could have picked.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/terminal/terminal_colour.hpp"

namespace {

using namespace host::terminal;

TEST(TerminalColour, DepthFromTheEnvironmentThenTerminfoThenTheName) {
  // A count of 1 << 24 means truecolour just as the direct flag does. A COLORTERM with some other
  // value, such as yes, decides nothing, and the terminfo entry and the name are used.
  const TerminfoColours unknown{}, eight{8, false}, palette{256, false}, direct{256, true}, huge{1 << 24, false};
  struct Case {
    const char* colorterm;
    const char* term;
    TerminfoColours terminfo;
    ColourDepth depth;
  } cases[] = {
      {"truecolor", "xterm", eight, ColourDepth::truecolour},
      {"24bit", nullptr, unknown, ColourDepth::truecolour},
      {"truecolor", "xterm-256color", palette, ColourDepth::truecolour},
      {nullptr, "xterm-256color", unknown, ColourDepth::palette256},
      {"", "tmux-256color", unknown, ColourDepth::palette256},
      {"yes", "screen", eight, ColourDepth::basic16},
      {nullptr, "xterm", eight, ColourDepth::basic16},
      {nullptr, nullptr, unknown, ColourDepth::basic16},
      // terminfo where the name says nothing
      {nullptr, "xterm", palette, ColourDepth::palette256},
      {nullptr, "xterm-direct", huge, ColourDepth::truecolour},
      {nullptr, "tmux", direct, ColourDepth::truecolour},
      {"", "vt100-256", eight, ColourDepth::palette256},  // the name still counts after terminfo
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour_depth_from(c.colorterm, c.term, c.terminfo), c.depth)
        << (c.colorterm ? c.colorterm : "(unset)") << " / " << (c.term ? c.term : "(unset)") << " / "
        << c.terminfo.colors << (c.terminfo.direct ? " direct" : "");
  }
}

// Entries of a terminfo database of the test's own, compiled by tic, found through TERMINFO
// as the terminal display finds the user's.
TEST(TerminalColour, TerminfoEntriesAreRead) {
  namespace fs = std::filesystem;
  // The process id keeps two runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("terminfo_test_" + std::to_string(getpid()));
  fs::create_directories(folder);
  {
    // The stream lives in a block of its own so that it is closed, and the entries are on disk,
    // before tic reads them.
    std::ofstream source(folder / "entries.src");
    source << "zt-eight|eight colours,\n\tcolors#8,\n"
              "zt-palette|256 colours,\n\tcolors#256,\n"
              "zt-rgb|24-bit by RGB,\n\tcolors#256, RGB,\n"
              "zt-tc|24-bit by Tc,\n\tcolors#256, Tc,\n"
              "zt-direct|24-bit by number,\n\tcolors#0x1000000,\n"
              "zt-plain|no colours,\n\tam,\n";
  }
  // RGB and Tc are not standard capabilities, and without -x tic would leave them out of the
  // compiled entries.
  const std::string tic = "tic -x -o '" + folder.string() + "' '" + (folder / "entries.src").string() + "' 2>&1";
  ASSERT_EQ(system(tic.c_str()), 0);
  const char* old = getenv("TERMINFO");
  // Copied at once, because setenv() below may invalidate the pointer getenv() returned.
  const std::string kept = old ? old : "";
  setenv("TERMINFO", folder.c_str(), 1);
  struct Case {
    const char* term;
    int colors;
    bool direct;
  } cases[] = {
      {"zt-eight", 8, false}, {"zt-palette", 256, false}, {"zt-rgb", 256, true}, {"zt-tc", 256, true},
      {"zt-direct", 1 << 24, false}, {"zt-plain", -1, false}, {"zt-missing", -1, false}, {"", -1, false},
  };
  // Both an entry without a colour count and a name with no entry give -1.
  for (const Case& c : cases) {
    TerminfoColours found = terminfo_colours(c.term);
    EXPECT_EQ(found.colors, c.colors) << c.term;
    EXPECT_EQ(found.direct, c.direct) << c.term;
  }
  EXPECT_EQ(terminfo_colours(nullptr).colors, -1);
  // A variable that was not set is removed again rather than set to an empty string, so later
  // tests in this process see the environment as it was.
  if (old) {
    setenv("TERMINFO", kept.c_str(), 1);
  } else {
    unsetenv("TERMINFO");
  }
  fs::remove_all(folder);
}

TEST(TerminalColour, TruecolourKeepsTheColour) {
  EXPECT_EQ(reduce(0x123456, ColourDepth::truecolour), 0x123456u);
  // Black must stay distinct from the value that stands for the terminal's own default colour.
  EXPECT_NE(reduce(0, ColourDepth::truecolour), default_colour);
}

// A cube colour has the index 16 + 36r + 6g + b, each level from 0 to 5. 0x5F87AF has levels 1, 2
// and 3: 16 + 36 + 12 + 3 = 67. In 0xFF5500 the green, 85, is nearest to level 1, which is 95,
// giving 16 + 180 + 6 = 202.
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
    // Squared distance is enough for comparing, and its largest value, 3 * 255 * 255, fits an int.
    auto distance = [](uint32_t x, uint32_t y) {
      int dr = int((x >> 16) & 255) - int((y >> 16) & 255), dg = int((x >> 8) & 255) - int((y >> 8) & 255),
          db = int(x & 255) - int(y & 255);
      return dr * dr + dg * dg + db * db;
    };
    int chosen = distance(rgb, palette256_rgb(static_cast<uint8_t>(index)));
    // Equal distances pass, so the choice between two equally near entries is left open.
    for (unsigned other = 16; other < 256; ++other) {
      EXPECT_LE(chosen, distance(rgb, palette256_rgb(static_cast<uint8_t>(other)))) << std::hex << rgb << " " << other;
    }
  }
}

TEST(TerminalColour, TheSixteenTextColoursMapOntoTheBasicColours) {
  // Text colour (VGA order: bit 0 blue, bit 2 red) -> ANSI colour (bit 0 red, bit 2 blue).
  const uint8_t ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // Levels run from 0 to 63. Colour 6 is brown, with green at 21 instead of 42, so it breaks the
  // pattern of the other dark colours.
  const DacColor text[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                             {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                             {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  // Each colour is checked both ways. Swapping bits 0 and 2 turns text colour 6, binary 110, into
  // ANSI 3, binary 011; bit 3, brightness, stays where it is.
  for (unsigned c = 0; c < 16; ++c) {
    EXPECT_EQ(reduce(host::rgb_of(text[c]), ColourDepth::basic16), ansi[c]) << "text colour " << c;
    EXPECT_EQ(basic16_rgb(ansi[c]), host::rgb_of(text[c])) << "text colour " << c;
  }
  EXPECT_EQ(reduce(0xFF6060, ColourDepth::basic16), 9u);
  // 0x20 is 32, which is nearer to black at 0 than to dark grey at 85.
  EXPECT_EQ(reduce(0x202020, ColourDepth::basic16), 0u);
}

}  // namespace
