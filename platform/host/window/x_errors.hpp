#pragma once
// Xlib's error handlers, set for the window's X connection. Left to itself Xlib prints an
// X error over several lines and ends the process with exit(1), and does the same when the
// connection breaks. Here either is noted as one line, and the display ends the run as a
// closed window does, its outputs written and its temporaries gone.

#include <optional>
#include <string>

namespace host::window {

// Before SDL opens its connection, so that SDL's own handler hands errors on to these.
void watch_x_errors();
// Once the connection is open (an Xlib Display*): a broken connection comes back here
// instead of ending the process. Returns the connection's descriptor, to wait on.
int watch_x_connection(void* display);
// From now on (the window is being closed) an error tells nothing: requests still on their
// way may name the window just destroyed.
void stop_watching_x();
// The line saying what went wrong, once something did.
std::optional<std::string> x_trouble();

}  // namespace host::window
