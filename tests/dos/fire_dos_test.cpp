// ZENDOK.COM in DOSBox: black until the start-up wait passes, the logo in colour 255 on
// the first frames, then the fire rising in the fire palette's colours; a key ends it
// with the two credit lines and exit code 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "dosbox_session.hpp"
#include "fire_keys.hpp"
#include "fire_screen.hpp"

using namespace std::chrono_literals;

namespace {

struct Dac6 {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// The fire ramp, band by band, as the intro loads it.
std::array<Dac6, 256> fire_palette() {
  std::array<Dac6, 256> palette{};
  int red = 0;
  int green = 0;
  int blue = 0;
  for (int i = 16; i <= 255; ++i) {
    if (i <= 30) {
      blue += 2;
    } else if (i <= 65) {
      if (i % 2 == 0) ++red;
      if (blue > 1) --blue;
    } else if (i <= 100) {
      if (i % 3 == 0) ++red;
      if (i % 2 == 0) ++green;
    } else {
      red = std::min(red + 1, 63);
      green = std::min(green + 1, 63);
      blue = std::min(blue + 1, 63);
    }
    palette[i] = {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
  }
  return palette;
}

bool in_logo_area(int x, int y) { return x >= 72 && x < 264 && y >= 4 && y < 36; }
bool in_fire_area(int x, int y) { return x >= 8 && x < 316 && y >= 92; }

bool lit_in_mask(const ScreenDump& fonts, int x, int y) {
  const char* logo = "Zendok";
  int column = (x - 72) / 4;  // 0..47
  int row = (y - 4) / 4;      // 0..7
  uint8_t bits = fonts.font8[logo[column / 8] * 8 + row];
  return (bits & (0x80 >> (column % 8))) != 0;
}

// The logo's lit pixels: the frame is drawn off screen and copied over in one pass, which a
// slow CPU can be photographed in the middle of, so only a shot with all of them shows a
// finished frame.
int logo_pixels(const Picture& shot) {
  int lit = 0;
  for (int y = 4; y < 36; ++y) {
    for (int x = 72; x < 264; ++x) lit += !black(pixel(shot, x, y));
  }
  return lit;
}

int mask_pixels(const ScreenDump& fonts) {
  int lit = 0;
  for (int y = 4; y < 36; ++y) {
    for (int x = 72; x < 264; ++x) lit += lit_in_mask(fonts, x, y);
  }
  return lit;
}

// The highest pixel row with fire in it.
int fire_top(const Picture& shot) {
  for (int y = 92; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (!black(pixel(shot, x, y))) return y;
    }
  }
  return 200;
}

TEST(ZendokCom, LogoInColour255ThenTheFireRisesThenCreditsAfterAKey) {
  // Slow emulation, so that the first frames last long enough to be photographed.
  DosboxSession dosbox({.program = "programs/dos/ZENDOK.COM", .cycles = 1000});
  ASSERT_TRUE(dosbox.started());
  // The start-up wait: black in mode 0x13 while port 60h shows less than 50h.
  std::vector<Screenshot> waiting =
      dosbox.screenshots_until([](const Screenshot& s) { return graphics_shot(s.picture); }, 15s);
  ASSERT_FALSE(waiting.empty());
  ASSERT_TRUE(graphics_shot(waiting.back().picture)) << "mode 0x13 never showed";
  EXPECT_FALSE(logo_pixels(waiting.back().picture) > 0 || has_fire(waiting.back().picture));

  // A key pressed and let go: port 60h shows its release code and the intro starts.
  dosbox.key("shift");
  // Until the fire has risen and shown three different pictures: at this speed one picture
  // can stay up longer than several screenshots take, so a count of screenshots may all be
  // of one.
  FireFrames frames;
  std::optional<int> first_top;
  std::vector<Screenshot> running = dosbox.screenshots_until(
      [&](const Screenshot& s) {
        frames.see(s);
        if (!has_fire(s.picture)) return false;
        if (!first_top) first_top = fire_top(s.picture);
        return frames.pictures() >= 3 && fire_top(s.picture) < *first_top;
      },
      20s);
  ASSERT_TRUE(press_until_seen(dosbox, "space", frames, 20s)) << "the fire never stood still for the key";
  ASSERT_EQ(dosbox.exit_code(30s), 0);
  std::optional<ScreenDump> fonts = dosbox.dump_before();
  std::optional<ScreenDump> after = dosbox.dump_after();
  ASSERT_TRUE(fonts && after);

  // The first frame with the logo: every lit cell of the mask in entry 255, no flames.
  const int whole_logo = mask_pixels(*fonts);
  auto logo = std::find_if(running.begin(), running.end(),
                           [&](const Screenshot& s) { return logo_pixels(s.picture) == whole_logo; });
  ASSERT_NE(logo, running.end()) << "the whole logo never showed";
  ASSERT_FALSE(has_fire(logo->picture)) << "no frame without flames was caught";
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      Rgb shown = pixel(logo->picture, x, y);
      bool lit = in_logo_area(x, y) && lit_in_mask(*fonts, x, y);
      if (lit) {
        ASSERT_TRUE(matches(shown, 63, 63, 63)) << "logo pixel " << x << "," << y;
      } else {
        ASSERT_TRUE(black(shown)) << "pixel " << x << "," << y;
      }
    }
  }

  // Later frames: the fire climbs from the bottom edge, every pixel a fire palette colour,
  // nothing outside the logo's lit cells and the fire area.
  const std::array<Dac6, 256> palette = fire_palette();
  std::vector<int> tops;
  for (auto shot = logo; shot != running.end(); ++shot) {
    if (has_fire(shot->picture)) tops.push_back(fire_top(shot->picture));
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        Rgb shown = pixel(shot->picture, x, y);
        bool drawn = in_fire_area(x, y) || (in_logo_area(x, y) && lit_in_mask(*fonts, x, y));
        if (!drawn) {
          ASSERT_TRUE(black(shown)) << "pixel " << x << "," << y;
          continue;
        }
        bool from_palette = std::any_of(palette.begin(), palette.end(),
                                        [&](const Dac6& c) { return matches(shown, c.red, c.green, c.blue); });
        ASSERT_TRUE(from_palette) << "pixel " << x << "," << y;
      }
    }
  }
  ASSERT_GE(tops.size(), 2u);
  EXPECT_LT(tops.back(), tops.front()) << "the fire did not rise";

  // The credits, after the mode set back to text.
  EXPECT_EQ(after->mode, 3);
  const std::string first = std::string(18, ' ') + "... zendok intro by vortalis of zendok ...";
  EXPECT_EQ(after->text(0, 0, 60), first);
  const std::string second = std::string(12, ' ') + "... send all loader requests to : ";
  EXPECT_EQ(after->text(0, 1, static_cast<int>(second.size())), second);
  EXPECT_EQ(after->attribute(18, 0), 0x07);
  EXPECT_EQ(after->attribute(12, 1), 0x0F);
  EXPECT_EQ(after->cursor_column, 0);
  EXPECT_EQ(after->cursor_row, 2);
  EXPECT_EQ(after->dac_entry(63), (Rgb{63, 63, 63}));
}

}  // namespace
