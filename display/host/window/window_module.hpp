#pragma once
// The window display is a module of its own (zendok-window.so), loaded by the programs only
// when a window is wanted: SDL2 and what it pulls in (X11, sound servers, D-Bus, ...) stay
// out of headless and terminal runs. This is the one function it offers.

#include <string>

#include "host/machine/display.hpp"

// A window display, or nullptr with a one-line `error`; the caller owns what it returns.
extern "C" host::Display* zendok_open_window_display(std::string* error);

namespace host::window {

inline constexpr const char* module_file = "zendok-window.so";
inline constexpr const char* module_entry = "zendok_open_window_display";
using ModuleEntry = decltype(&zendok_open_window_display);

}  // namespace host::window
