/*
 * Computes the expected fire pictures for the tests. advance heats the two bottom rows and lets
 * update carry the heat upwards; picture then draws the field and the logo mask as palette
 * indices, whose colours palette_entry gives. Start one Random from clock_seed and keep it across
 * frames, because each frame's draws continue the same sequence.
 */
#include "fire_model.hpp"

#include <cstring>

#include "vga.hpp"

namespace fire_model {

uint32_t clock_seed(int hour, int minute, int second, int hundredths) {
  // 21:47:05.33 gives 0x0521 in the high word and 0x152F in the low one.
  return static_cast<uint32_t>((second * 256 + hundredths)) * 65536u + static_cast<uint32_t>(hour * 256 + minute);
}

uint16_t Random::below(uint16_t range) {
  // The product wraps at 32 bits by design; the high half of seed times range then lies in 0 to
  // range - 1.
  seed = seed * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(seed) * range) >> 32);
}

void update(Field& field) {
  const Field before = field;
  for (int y = 14; y <= 48; ++y) {
    for (int x = 2; x <= 78; ++x) {
      int sum = before.cell[y + 2][x - 1] + before.cell[y + 2][x] + before.cell[y + 2][x + 1] + before.cell[y + 1][x];
      int average = sum / 4;
      // An average of 30 becomes 21 and 255 becomes 246; anything lower goes to 0, so the
      // subtraction cannot wrap.
      field.cell[y][x] = static_cast<uint8_t>(average < 30 ? 0 : average - 9);
    }
  }
}

void advance(Field& field, Random& random) {
  field.cell[50].fill(255);
  for (int x = 0; x < 80; ++x) field.cell[49][x] = random.below(2) ? 255 : 0;
  update(field);
}

Mask logo_mask(const char* word) {
  Mask mask{};
  int length = static_cast<int>(std::strlen(word));
  // Letters past the sixth have no room in 48 columns.
  for (int k = 0; k < length && k < 6; ++k)
    for (int row = 0; row < 8; ++row)
      for (int pixel = 0; pixel < 8; ++pixel)
        mask[k * 8 + pixel][row] = (rom_font_row(static_cast<uint8_t>(word[k]), static_cast<uint8_t>(row)) << pixel & 0x80) ? 1 : 0;
  return mask;
}

std::vector<uint8_t> picture(const Field& field, const Mask& mask) {
  std::vector<uint8_t> frame(width * height, 0);
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      int bx = px / 4;
      int by = py / 4;
      uint8_t& pixel = frame[py * width + px];
      if (by >= 23 && bx >= 1 && bx <= 78) {
        // Block row 23 shows field row 14 and block row 49 row 40; the hotter rows below stay
        // hidden.
        pixel = field.cell[by - 9][bx];
      } else if (by >= 1 && by <= 8 && bx >= 18 && bx <= 65) {
        int c = bx - 17;
        if (mask[c - 1][by - 1]) pixel = static_cast<uint8_t>(255 - field.cell[by + 32][c + 17]);
      }
    }
  }
  return frame;
}

std::array<uint8_t, 3> palette_entry(int i) {
  auto entry = [](int r, int g, int b) {
    return std::array<uint8_t, 3>{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
  };
  if (i <= 15) return entry(0, 0, 0);
  if (i <= 30) return entry(0, 0, 2 * (i - 15));
  if (i <= 65) return entry((i - 30) / 2, 0, i <= 59 ? 60 - i : 1);
  if (i <= 100) return entry(i / 3 - 4, i / 2 - 32, 1);
  if (i <= 134) return entry(i - 71, i - 82, i - 99);
  if (i <= 145) return entry(63, i - 82, i - 99);
  if (i <= 162) return entry(63, 63, i - 99);
  return entry(63, 63, 63);
}

}  // namespace fire_model
