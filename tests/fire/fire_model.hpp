#pragma once
// A plain model of the fire intro's picture, written straight from its rules and sharing no
// code with the intro: the clock-seeded generator, the field advanced from a snapshot of
// the rows below, and the frame drawn pixel by pixel.

#include <stdint.h>

#include <array>
#include <vector>

namespace fire_model {

inline constexpr int width = 320;
inline constexpr int height = 200;

uint32_t clock_seed(int hour, int minute, int second, int hundredths);

struct Random {
  uint32_t seed = 0;
  uint16_t below(uint16_t range);
};

struct Field {
  std::array<std::array<uint8_t, 80>, 51> cell{};
};

// One frame's seeding (80 draws) and update.
void advance(Field& field, Random& random);

// Only the update, from a copy of the field as it was before.
void update(Field& field);

// mask[c - 1][r - 1] for logo column c, row r.
using Mask = std::array<std::array<uint8_t, 8>, 48>;
Mask logo_mask(const char* word);

// The 320 x 200 frame drawn from the field.
std::vector<uint8_t> picture(const Field& field, const Mask& mask);

// The colour of fire palette entry i, from the table of closed forms.
std::array<uint8_t, 3> palette_entry(int i);

}  // namespace fire_model
