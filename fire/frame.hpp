#pragma once
// The off-screen picture of the fire intro and how it is drawn: 320 x 200 pixel bytes, seen
// as an 80 x 50 grid of 4 x 4 blocks.
//
//   block rows 1..8    the logo, block columns 18..65, lit cells only
//   block rows 23..49  the fire: field rows 14..40 (field row + 9), columns 1..78
//   anything else      never drawn, stays 0

#include <stdint.h>

#include "program_memory.hpp"
#include "vga.hpp"

inline constexpr uint16_t block_columns = 80;
inline constexpr uint8_t block_rows = 50;
inline constexpr uint8_t block_size = 4;
inline constexpr uint16_t block_row_bytes = graphics_width * block_size;  // 1280

// Fire field row y is shown at block row y + 9; field column x at block column x.
inline constexpr uint8_t fire_block_row_offset = 9;
inline constexpr uint8_t first_shown_fire_row = 14;
inline constexpr uint8_t last_shown_fire_row = 41;  // lands at block row 50: below the frame
inline constexpr uint8_t first_shown_fire_column = 1;
inline constexpr uint8_t last_shown_fire_column = 78;

// The 64000-byte picture, obtained once with request_memory and cleared once.
extern PROGRAM_STATE MemoryBlock FrameBuffer;

// Fills the 16 pixels of block (column, row) of the frame with the colour: four runs of
// four bytes, 320 bytes apart. Blocks outside the grid are left alone, so nothing past the
// 64000 bytes is ever written. The runs go through fill_memory, which reaches the block
// wherever the runtime put it.
inline void plot_block_in(MemoryBlock frame, uint16_t column, uint8_t row, uint8_t colour) {
  if (column >= block_columns || row >= block_rows) return;
  uint16_t offset = static_cast<uint16_t>(row * block_row_bytes + column * block_size);
  fill_memory(frame, offset, block_size, colour);
  fill_memory(frame, static_cast<uint16_t>(offset + graphics_width), block_size, colour);
  fill_memory(frame, static_cast<uint16_t>(offset + 2 * graphics_width), block_size, colour);
  fill_memory(frame, static_cast<uint16_t>(offset + 3 * graphics_width), block_size, colour);
}

// The same in the FrameBuffer.
inline void plot_block(uint16_t column, uint8_t row, uint8_t colour) { plot_block_in(FrameBuffer, column, row, colour); }

// Field rows 14..41, columns 1..78, as blocks in their heat colour.
void draw_fire();

// The logo layer's lit cells at their blocks.
void draw_logo_layer();

// Fire blocks, the logo layer computed and drawn, then the frame to graphics memory.
void render_frame();
