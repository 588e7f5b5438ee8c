#include "host/window/x_errors.hpp"

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

#include "host/settings/quoted.hpp"

namespace host::window {

namespace {

bool watching = false;
Display* watched = nullptr;
std::optional<std::string> trouble;

int on_error(Display* display, XErrorEvent* event) {
  if (!watching || trouble) return 0;
  char text[160] = "";
  XGetErrorText(display, event->error_code, text, sizeof text);
  trouble = "ZENDOK_DISPLAY=window: the window was lost (X error " + printable(text) + ")";
  return 0;
}

int on_connection_broken(Display* display) {
  const char* line = "ZENDOK_DISPLAY=window: the connection to the X server was lost";
  if (display != watched) {
    // A connection not watched (the window's not yet, or one SDL keeps for itself): Xlib
    // would go on to exit(1). End as a lost window does instead, the temporaries going at exit.
    if (!trouble) fprintf(stderr, "%s\n", line);
    exit(255);
  }
  if (!trouble) trouble = line;
  return 0;
}

// Returning marks the connection broken: every later call on it returns at once.
void on_connection_exit(Display*, void*) {}

}  // namespace

void watch_x_errors() {
  watching = true;
  trouble.reset();
  XSetErrorHandler(on_error);
  XSetIOErrorHandler(on_connection_broken);
}

void watch_x_connection(void* display) {
  watched = static_cast<Display*>(display);
  XSetIOErrorExitHandler(watched, on_connection_exit, nullptr);
}

void stop_watching_x() { watching = false; }

std::optional<std::string> x_trouble() { return trouble; }

}  // namespace host::window
