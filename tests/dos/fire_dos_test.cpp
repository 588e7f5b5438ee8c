// ZENDOK.COM in DOSBox: black until the start-up wait passes, the logo in colour 255 on
// the first frames, then the fire rising in the fire palette's colours; a key ends it
// with the two credit lines and exit code 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "dosbox_session.hpp"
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

bool has_logo(const Picture& shot) {
  for (int y = 4; y < 36; ++y) {
    for (int x = 72; x < 264; ++x) {
      if (!black(pixel(shot, x, y))) return true;
    }
  }
  return false;
}

// The longest the running fire kept one picture, as far as these screenshots tell: from
// the first shot of a picture to the first shot of the next.
std::chrono::milliseconds longest_frame(const std::vector<Screenshot>& shots) {
  std::chrono::steady_clock::duration longest{};
  const Screenshot* first = nullptr;
  for (const Screenshot& shot : shots) {
    if (!has_fire(shot.picture)) continue;
    if (first != nullptr && shot.picture.pixels != first->picture.pixels) {
      longest = std::max(longest, shot.taken - first->taken);
      first = nullptr;
    }
    if (first == nullptr) first = &shot;
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
}

// Holds a key until the program has seen it, which the fire shows by standing still: the
// loop looks at the port once a frame, then keeps its last frame up while the key is down.
// Still is three screenshots the same over twice the longest frame seen so far, and over
// 600 ms; at most `limit`.
void hold_until_still(DosboxSession& dosbox, const std::string& key, std::chrono::milliseconds frame,
                      std::chrono::milliseconds limit) {
  const std::chrono::milliseconds still = std::max(std::chrono::milliseconds(600), 2 * frame);
  dosbox.key_down(key);
  std::optional<Screenshot> first;
  int same = 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    std::optional<Screenshot> shot = dosbox.screenshot();
    if (!shot) break;
    if (first && shot->picture.pixels == first->picture.pixels) {
      if (++same >= 3 && shot->taken - first->taken >= still) break;
    } else {
      first = std::move(shot);
      same = 1;
    }
  }
  dosbox.key_up(key);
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
  EXPECT_FALSE(has_logo(waiting.back().picture) || has_fire(waiting.back().picture));

  // A key pressed and let go: port 60h shows its release code and the intro starts.
  dosbox.key("shift");
  // Until the fire has shown three different pictures: at this speed one picture can stay up
  // longer than several screenshots take, so a count of screenshots may all be of one.
  std::optional<Picture> last_fire;
  int fire_pictures = 0;
  std::vector<Screenshot> running = dosbox.screenshots_until(
      [&](const Screenshot& s) {
        if (!has_fire(s.picture)) return false;
        if (!last_fire || last_fire->pixels != s.picture.pixels) ++fire_pictures;
        last_fire = s.picture;
        return fire_pictures == 3;
      },
      20s);
  hold_until_still(dosbox, "space", longest_frame(running), 20s);
  ASSERT_EQ(dosbox.exit_code(30s), 0);
  std::optional<ScreenDump> fonts = dosbox.dump_before();
  std::optional<ScreenDump> after = dosbox.dump_after();
  ASSERT_TRUE(fonts && after);

  // The first frame with the logo: every lit cell of the mask in entry 255, no flames.
  auto logo = std::find_if(running.begin(), running.end(), [](const Screenshot& s) { return has_logo(s.picture); });
  ASSERT_NE(logo, running.end()) << "the logo never showed";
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
