#pragma once
// The window display is a module of its own (zendok-window.so), loaded by the programs only
// when a window is wanted: SDL2 and what it pulls in (X11, sound servers, D-Bus, ...) stay
// out of headless and terminal runs. This is the one function it offers.

#include <stddef.h>
#include <stdint.h>

#include "host/machine/display.hpp"

// What the program asks of the module, as plain data: nothing of either C++ library crosses.
struct ZendokWindowRequest {
  const char* program;  // lumora, vusk or zendok: the window's icon
  // Where to draw: 0, a window of its own; else as a screensaver, into this X window, or
  // into the screen's root window when `root` is set (and `window` is 0).
  uint32_t window;
  int root;
  // A window of its own only: opened fullscreen; kept on the program's last screen after it
  // ends, until a key, a click or the close button.
  int fullscreen;
  int keep_last_screen;
};

// A window display, or nullptr with a one-line error in `error` (`size` bytes, ended by a
// zero); the caller owns what it returns. The programs carry their own C++ library and the
// module uses the system's, so nothing that one of them allocates crosses over.
extern "C" host::Display* zendok_open_window_display(const ZendokWindowRequest* request, char* error, size_t size);

namespace host::window {

inline constexpr const char* module_file = "zendok-window.so";
inline constexpr const char* module_entry = "zendok_open_window_display";
using ModuleEntry = decltype(&zendok_open_window_display);

}  // namespace host::window
