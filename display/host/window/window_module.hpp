#pragma once
// The window display is a module of its own (zendok-window.so), loaded by the programs only
// when a window is wanted: SDL2 and what it pulls in (X11, sound servers, D-Bus, ...) stay
// out of headless and terminal runs. This is the one function it offers.

#include <stddef.h>

#include "host/machine/display.hpp"

// A window display, or nullptr with a one-line error in `error` (`size` bytes, ended by a
// zero); the caller owns what it returns. The programs carry their own C++ library and the
// module uses the system's, so nothing that one of them allocates crosses over.
extern "C" host::Display* zendok_open_window_display(char* error, size_t size);

namespace host::window {

inline constexpr const char* module_file = "zendok-window.so";
inline constexpr const char* module_entry = "zendok_open_window_display";
using ModuleEntry = decltype(&zendok_open_window_display);

}  // namespace host::window
