// Logic that reaches past the boundary into the host substitute. It must not build: the
// logic's include path holds the boundary headers only.
#include "host/pc/adapter.hpp"
#include "vga.hpp"

void program_main() { set_video_mode(text_mode_80x25); }
