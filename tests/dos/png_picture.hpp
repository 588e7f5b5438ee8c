#pragma once
// A DOSBox screenshot as RGB pixels.

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  bool operator==(const Rgb&) const = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Nothing when the file is missing, incomplete or not a PNG.
std::optional<Picture> read_png(const std::string& path);

// The colour DOSBox shows for a 6-bit DAC colour: either widened to 8 bits, or through a
// 16-bit (5-6-5) screen. `matches` accepts both.
bool matches(Rgb shown, uint8_t red, uint8_t green, uint8_t blue);
