// The scaler's row steps in plain C++, and the plan of a row's blocks.
#include <stddef.h>
#include <string.h>

#include "host/scan_out/scaler_rows.hpp"

namespace host::scaling {

namespace {

void widen_portable(const uint32_t* picture_row, int, const ColumnPlan& plan, uint32_t* out) {
  const size_t count = plan.taps.size();
  for (size_t x = 0; x < count; ++x) {
    const Tap tap = plan.taps[x];
    out[x] = tap.weight == 0 ? picture_row[tap.first] : mix_pixel(picture_row[tap.first], picture_row[tap.second], tap.weight);
  }
}

// Byte by byte, so the compiler can keep sixteen bytes in a register at a time.
void blend_portable(const uint32_t* upper, const uint32_t* lower, uint32_t weight, int count, uint32_t* out) {
  const uint8_t* a = reinterpret_cast<const uint8_t*>(upper);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(lower);
  uint8_t* o = reinterpret_cast<uint8_t*>(out);
  const uint16_t w = static_cast<uint16_t>(weight);
  const uint16_t keep = static_cast<uint16_t>(256 - weight);
  const size_t bytes = static_cast<size_t>(count) * 4;
  for (size_t i = 0; i < bytes; ++i) o[i] = static_cast<uint8_t>((a[i] * keep + b[i] * w) >> 8);
}

void store_portable(const uint32_t* row, int count, uint32_t* out) {
  memcpy(out, row, static_cast<size_t>(count) * sizeof(uint32_t));
}

}  // namespace

void stored_portable() {}

const RowCode portable_rows = {widen_portable, blend_portable, store_portable, stored_portable};

ColumnPlan plan_columns(const std::vector<Tap>& taps, int picture_width) {
  ColumnPlan plan;
  plan.taps = taps;
  const size_t repeat = picture_width > 0 ? taps.size() / static_cast<size_t>(picture_width) : 0;
  bool exact = repeat >= 1 && repeat <= 8 && repeat * static_cast<size_t>(picture_width) == taps.size();
  for (size_t x = 0; exact && x < taps.size(); ++x) exact = taps[x].weight == 0 && taps[x].first == x / repeat;
  if (exact) {
    plan.repeat = static_cast<int>(repeat);
    for (size_t j = 0; j < repeat; ++j) {
      std::array<int32_t, 8> names;
      for (size_t k = 0; k < 8; ++k) names[k] = static_cast<int32_t>((j * 8 + k) / repeat);
      plan.spread.push_back(names);
    }
  }
  const size_t whole_blocks = taps.size() / 8;
  for (size_t block = 0; block < whole_blocks; ++block) {
    const Tap* tap = taps.data() + block * 8;
    ColumnBlock columns;
    columns.base = tap[0].first;
    // Blocks are for stretching: a block reads base .. base + 8.
    if (tap[7].first - tap[0].first > 7 || columns.base + 8 >= picture_width) break;
    for (unsigned k = 0; k < 8; ++k) {
      // A mixed pixel's second picture pixel is the one after its first; for a copy the
      // second read is ignored, so both reads may use the same index.
      columns.index[k] = tap[k].first - columns.base;
      if (tap[k].weight != 0) columns.mixes = true;
      uint16_t* lanes = (k & 2) == 0 ? columns.low : columns.high;
      const unsigned at = (k & 4) * 2 + (k & 1) * 4;
      for (unsigned byte = 0; byte < 4; ++byte) lanes[at + byte] = tap[k].weight;
    }
    plan.blocks.push_back(columns);
  }
  return plan;
}

}  // namespace host::scaling
