#include "fire_intro.hpp"

#include "fire_field.hpp"
#include "fire_palette.hpp"
#include "frame.hpp"
#include "logo.hpp"
#include "vga.hpp"

void run_fire_intro() {
  set_video_mode(graphics_mode_320x200);
  seed_random_from_clock();
  load_fire_palette();
  while (read_scan_code() < startup_threshold) {
  }
  build_logo_mask();

  // Should the block not be had, the runtime ends the program here (error 203).
  FrameBuffer = request_memory(graphics_page_bytes);
  fill_memory(FrameBuffer, 0, graphics_page_bytes, 0);

  // One look at the port per frame, after the copy: a key pressed and let go between two
  // looks goes unnoticed.
  do {
    seed_fire_field();
    update_fire_field();
    wait_retrace_end();
    render_frame();
  } while (read_scan_code() >= key_released);

  // The last frame stays up while the key is held; any release ends the wait.
  while (read_scan_code() < key_released) {
  }

  set_video_mode(text_mode_80x25);
  write_line(first_credit_line);
  set_text_color(15);
  write_line(second_credit_line);
  exit_program(0);
}
