#pragma once
// The logo: a word in the 8 x 8 ROM font, one 4 x 4 block per font pixel, across the top
// of the screen. Its lit cells take the inverted heat of the fire at the bottom.
//
// Both arrays hold 48 columns x 8 rows, addressed from 1 (column 1..48, row 1..8) and
// stored column by column: cell (c, r) is [c - 1][r - 1]. Column (k - 1) * 8 + j is pixel
// column j of character k; row r is font row r - 1.

#include <stdint.h>

#include "console.hpp"
#include "program_memory.hpp"

inline constexpr uint8_t logo_columns = 48;
inline constexpr uint8_t logo_rows = 8;
inline constexpr uint8_t logo_characters = logo_columns / 8;  // the mask has room for six

// Where cell (c, r) lands on the 80 x 50 block grid: block (c + 17, r).
inline constexpr uint8_t logo_block_column_offset = 17;
// Which fire cell cell (c, r) samples: field row r + 32, column c + 17 (shown 41 block rows
// below the logo cell).
inline constexpr uint8_t logo_sample_row_offset = 32;
inline constexpr uint8_t logo_sample_column_offset = 17;

inline constexpr Text logo_text = "Zendok";

// 1 where the font pixel is lit, else 0. Built once.
extern PROGRAM_STATE uint8_t LogoMask[logo_columns][logo_rows];
// Palette index per cell, recomputed every frame; 0 means the cell is not drawn.
extern PROGRAM_STATE uint8_t LogoLayer[logo_columns][logo_rows];

inline uint8_t& logo_mask_cell(uint8_t column, uint8_t row) { return LogoMask[column - 1][row - 1]; }
inline uint8_t& logo_layer_cell(uint8_t column, uint8_t row) { return LogoLayer[column - 1][row - 1]; }

// The mask of logo_text, from rom_font_row.
void build_logo_mask();
// The mask of any text (an empty one leaves the mask all 0); characters past the mask's
// room are left out.
void build_logo_mask_from(Text text);

// Lit cells := 255 - the fire cell they sample; unlit cells := 0.
void compute_logo_layer();
