#pragma once
// The fire simulation: a grid of heat values (indices into the fire palette) fed at the
// bottom every frame and carried upward by an average-and-cool rule.
//
//   rows 0..13   never touched, stay 0
//   rows 14..48  flame rows, columns 2..78 rewritten every frame (0, 1 and 79 stay 0)
//   row 49       sparks: 0 or 255 per column, drawn anew every frame
//   row 50       base: 255 in every column

#include <stdint.h>

#include "program_memory.hpp"

inline constexpr uint8_t fire_rows = 51;
inline constexpr uint8_t fire_columns = 80;
inline constexpr uint8_t first_flame_row = 14;
inline constexpr uint8_t last_flame_row = 48;
inline constexpr uint8_t spark_row = 49;
inline constexpr uint8_t base_row = 50;
inline constexpr uint8_t first_flame_column = 2;
inline constexpr uint8_t last_flame_column = 78;

// An average below this dies out; anything at or above it is cooled by fire_cooling.
inline constexpr uint8_t fire_threshold = 30;
inline constexpr uint8_t fire_cooling = 9;

// FireField[y][x]: row y (0 = top), column x (0 = left).
extern PROGRAM_STATE uint8_t FireField[fire_rows][fire_columns];

// Base row all 255; spark row from 80 draws of random_below(2), in column order.
void seed_fire_field();

// One average-and-cool pass over the flame rows, in place, top to bottom.
void update_fire_field();
