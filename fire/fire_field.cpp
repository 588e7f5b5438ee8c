#include "fire_field.hpp"

#include "console.hpp"

PROGRAM_STATE uint8_t FireField[fire_rows][fire_columns];

void seed_fire_field() {
  for (uint8_t x = 0; x < fire_columns; ++x) FireField[base_row][x] = 255;
  // These are the only draws of the run: the spark pattern of every frame follows from
  // the clock seed alone.
  for (uint8_t x = 0; x < fire_columns; ++x) FireField[spark_row][x] = static_cast<uint8_t>(random_below(2) * 255);
}

namespace {

// One flame row from the two rows below it. Those rows are rewritten only later in the
// pass, so the three never overlap; saying so lets the columns be computed side by side.
void update_fire_row(uint8_t* __restrict row, const uint8_t* __restrict below,
                     const uint8_t* __restrict two_below) {
  for (uint8_t x = first_flame_column; x <= last_flame_column; ++x) {
    uint16_t sum = two_below[x - 1] + two_below[x] + two_below[x + 1] + below[x];
    uint16_t average = sum >> 2;
    row[x] = average < fire_threshold ? 0 : static_cast<uint8_t>(average - fire_cooling);
  }
}

}  // namespace

void update_fire_field() {
  for (uint8_t y = first_flame_row; y <= last_flame_row; ++y)
    update_fire_row(FireField[y], FireField[y + 1], FireField[y + 2]);
}
