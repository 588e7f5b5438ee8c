#pragma once
// The window display, from its module (window/window_module.hpp): loaded only for a run in
// a window, so a run in the terminal or headless never loads SDL2.

#include <stdint.h>

#include <memory>
#include <string>

#include "host/machine/display.hpp"

namespace host {

// What the command line asks of the intro's own window.
struct WindowWishes {
  bool fullscreen = false;
  bool keep_last_screen = false;
};

// nullptr with a one-line `error` when no window can be had.
std::unique_ptr<Display> open_window_display(std::string& error, const WindowWishes& wishes = {});

// The screensaver's display: the intro drawn into X window `window`, or into the screen's
// root window when `window` is 0; nullptr with a one-line `error` when it cannot be had.
std::unique_ptr<Display> open_saver_display(uint32_t window, std::string& error);

}  // namespace host
