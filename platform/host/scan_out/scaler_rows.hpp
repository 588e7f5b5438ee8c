#pragma once
// The scaler's steps on one row: a picture row stretched to the rectangle's width
// (horizontal taps), two such rows mixed into a window row (one vertical tap), and a
// finished row stored into the window. Each comes in plain C++ and in AVX2; both give the
// same pixels.
//
// Mixing works on each byte of a pixel alike: (a * (256 - w) + b * w) / 256, rounded down.
// The sum never passes 255 * 256, so it fits 16-bit lanes.

#include <stdint.h>

#include <array>
#include <vector>

#include "host/scan_out/picture_layout.hpp"

namespace host::scaling {

// Eight window pixels of a row whose picture pixels lie within eight of `base`: window
// pixel k mixes picture pixels base + index[k] and the one after it. The weights are laid
// out as AVX2 unpacks bytes into 16-bit lanes, every weight four times (one per byte):
// `low` holds pixels 0, 1, 4, 5 and `high` pixels 2, 3, 6, 7.
struct alignas(32) ColumnBlock {
  int32_t index[8];
  uint16_t low[16];
  uint16_t high[16];
  int32_t base = 0;
  bool mixes = false;  // false: every weight is 0, the pixels are copies
};

// How a picture row becomes a row of the rectangle's width: blocks for the first
// 8 * blocks.size() window pixels, taps for every pixel (the rest are done one by one).
// When the rectangle is an exact whole multiple of the picture (320 into 640, 960, 1920),
// every picture pixel is simply repeated `repeat` times: eight picture pixels make
// 8 * repeat window pixels, window pixels 8j..8j+7 of them taking those `spread[j]` names.
struct ColumnPlan {
  std::vector<Tap> taps;
  std::vector<ColumnBlock> blocks;
  int repeat = 0;  // 0: not an exact multiple
  std::vector<std::array<int32_t, 8>> spread;
};

// Blocks for as many leading pixels as can be had: a block's picture pixels must lie
// within eight of its first one, and reading base + 8 must stay inside the row.
ColumnPlan plan_columns(const std::vector<Tap>& taps, int picture_width);

struct RowCode {
  // A picture row of `picture_width` pixels stretched to plan.taps.size() pixels.
  void (*widen)(const uint32_t* picture_row, int picture_width, const ColumnPlan& plan, uint32_t* out);
  // count pixels of upper and lower mixed, lower weighing weight / 256 (1..255).
  void (*blend)(const uint32_t* upper, const uint32_t* lower, uint32_t weight, int count, uint32_t* out);
  // count pixels of a finished row copied into the window. The window's memory is read next
  // by the display server, not by us: the AVX2 code stores past the cache, which spares
  // reading every line of it in before overwriting it.
  void (*store)(const uint32_t* row, int count, uint32_t* out);
  // After the last store of a draw: everything stored is in memory before anyone reads it.
  void (*stored)();
};

extern const RowCode portable_rows;
// AVX2 code, or nullptr when the processor has no AVX2.
const RowCode* avx2_rows();

// One pixel of the plain code: a and b mixed byte by byte, b weighing weight / 256.
inline uint32_t mix_pixel(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  uint32_t out = 0;
  for (unsigned shift = 0; shift < 32; shift += 8) {
    out |= ((((a >> shift) & 255) * keep + ((b >> shift) & 255) * weight) >> 8) << shift;
  }
  return out;
}

}  // namespace host::scaling
