#pragma once
// DOSBox screenshots and the colours they show.

#include <stdint.h>

#include "png_file.hpp"

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  bool operator==(const Rgb&) const = default;
};

// A screenshot as DOSBox writes it, read back.
using Picture = test_support::PngFile;

inline Rgb pixel_at(const Picture& picture, int x, int y) {
  uint32_t colour = picture.at(x, y);
  return {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)};
}

// The colour DOSBox shows for a 6-bit DAC colour: either widened to 8 bits, or through a
// 16-bit (5-6-5) screen. `matches` accepts both.
bool matches(Rgb shown, uint8_t red, uint8_t green, uint8_t blue);
