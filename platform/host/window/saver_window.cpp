/*
 * Checks a window number on a short-lived X connection, and later widens the event selection on a
 * connection the caller passes in.
 */
#include "host/window/saver_window.hpp"

#include <X11/Xlib.h>
#include <stdio.h>

namespace host::window {

namespace {

bool failed = false;

int note_error(Display*, XErrorEvent*) {
  failed = true;
  return 0;
}

}  // namespace

std::optional<uint32_t> saver_window(const char* program, uint32_t window, std::string& error) {
  Display* connection = XOpenDisplay(nullptr);
  if (connection == nullptr) {
    error = std::string(program) + ": cannot open the X display to draw on";
    return std::nullopt;
  }
  std::optional<uint32_t> found;
  if (window == 0) {
    found = static_cast<uint32_t>(DefaultRootWindow(connection));
  } else {
    // Xlib's default error handler ends the process, so note_error must be in place before asking
    // about a window that may not exist.
    failed = false;
    XErrorHandler previous = XSetErrorHandler(note_error);
    XWindowAttributes attributes{};
    const bool there = XGetWindowAttributes(connection, window, &attributes) != 0;
    // Waits until the server has handled the requests, so a late error still reaches note_error
    // before the previous handler is put back.
    XSync(connection, False);
    XSetErrorHandler(previous);
    if (there && !failed) {
      found = window;
    } else {
      char number[16];
      snprintf(number, sizeof number, "0x%x", window);
      error = std::string(program) + ": there is no window " + number + " to draw into";
    }
  }
  XCloseDisplay(connection);
  return found;
}

void watch_saver_window(void* connection, uint32_t window) {
  Display* display = static_cast<Display*>(connection);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return;
  // XSelectInput replaces this connection's whole mask, so without your_event_mask its earlier
  // selections would be lost.
  XSelectInput(display, window, attributes.your_event_mask | ExposureMask | StructureNotifyMask);
}

}  // namespace host::window
