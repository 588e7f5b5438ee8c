#pragma once
// The window a screensaver run draws into, looked up on a connection of its own before SDL
// opens one: a window that is not there is a one-line error before anything runs, and the
// root window's number is known only to the server.

#include <stdint.h>

#include <optional>
#include <string>

namespace host::window {

// `window` itself when it exists, or the screen's root window when `window` is 0; nothing
// with a one-line `error` (starting with `program`) otherwise.
std::optional<uint32_t> saver_window(const char* program, uint32_t window, std::string& error);

// Once SDL has taken the window over: asks for its exposures and size changes too, beside
// whatever the window's owner and SDL already asked for, so that a foreign window is
// redrawn when uncovered and refilled when resized. `connection` is SDL's Xlib Display*.
void watch_saver_window(void* connection, uint32_t window);

}  // namespace host::window
