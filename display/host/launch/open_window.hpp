#pragma once
// The window display, from its module (window/window_module.hpp): loaded only for a run in
// a window, so a run in the terminal or headless never loads SDL2.

#include <memory>
#include <string>

#include "host/machine/display.hpp"

namespace host {

// nullptr with a one-line `error` when no window can be had.
std::unique_ptr<Display> open_window_display(std::string& error);

}  // namespace host
