/*
 * Compares shown colours with 6-bit ones by copying the top bits into the freed low bits.
 */
#include "dosbox_colour.hpp"

namespace {

uint8_t widened(uint8_t six_bits) { return static_cast<uint8_t>(six_bits << 2 | six_bits >> 4); }

uint8_t through_five_bits(uint8_t six_bits) {
  // 32 widens to 130, keeps 16 in five bits, and returns as 132.
  uint8_t five = widened(six_bits) >> 3;
  return static_cast<uint8_t>(five << 3 | five >> 2);
}

}  // namespace

bool matches(Rgb shown, uint8_t red, uint8_t green, uint8_t blue) {
  Rgb full{widened(red), widened(green), widened(blue)};
  Rgb sixteen{through_five_bits(red), widened(green), through_five_bits(blue)};
  return shown == full || shown == sixteen;
}
