#include "frame.hpp"

#include "fire_field.hpp"
#include "logo.hpp"

PROGRAM_STATE MemoryBlock FrameBuffer;

void draw_logo_layer() {
  for (uint8_t c = 1; c <= logo_columns; ++c) {
    for (uint8_t r = 1; r <= logo_rows; ++r) {
      uint8_t colour = logo_layer_cell(c, r);
      if (colour != 0) plot_block(static_cast<uint16_t>(c + logo_block_column_offset), r, colour);
    }
  }
}

// The frame is read once: a pixel store could be the pointer's own bytes as far as the
// compiler knows. Rows that land below the frame are passed over whole, so the inner loop
// holds no test and becomes a few wide stores per pixel row.
void draw_fire() {
  MemoryBlock frame = FrameBuffer;
  for (uint8_t y = first_shown_fire_row; y <= last_shown_fire_row; ++y) {
    uint8_t row = static_cast<uint8_t>(y + fire_block_row_offset);
    if (row >= block_rows) continue;
    for (uint8_t x = first_shown_fire_column; x <= last_shown_fire_column; ++x) plot_block_in(frame, x, row, FireField[y][x]);
  }
}

// The frame is never cleared: every block drawn here is drawn again in every frame (a lit
// logo cell is never 0), and every other pixel stays 0 from the one clearing at start-up.
void render_frame() {
  draw_fire();
  compute_logo_layer();
  draw_logo_layer();
  copy_to_graphics_memory(FrameBuffer);
}
