// Logic that uses the boundary headers only: it builds, so the other check fails for the
// include alone.
#include "console.hpp"
#include "vga.hpp"

void program_main() {
  set_video_mode(text_mode_80x25);
  write_line("ok");
}
