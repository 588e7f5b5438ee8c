#pragma once
// The intros' own icons for the window to show in the desktop's panel: the same pictures as the
// desktop's icons, made at build time (desktop/CMakeLists.txt) and built into the module.

#include <stdint.h>

namespace host::window {

inline constexpr int window_icon_size = 64;

// window_icon_size squared 0xAARRGGBB pixels, row by row; nullptr for another program.
const uint32_t* window_icon(const char* program);

}  // namespace host::window
