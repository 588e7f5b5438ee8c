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
  // Events read before the break are still queued, and SDL would go on to handle them
  // through the broken connection (asking for an atom's name and taking the null it gets
  // for one). Dropping them needs no request: they are in the queue already.
  while (XEventsQueued(display, QueuedAlready) > 0) {
    XEvent dropped;
    XNextEvent(display, &dropped);
  }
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

int watch_x_connection(void* display) {
  watched = static_cast<Display*>(display);
  XSetIOErrorExitHandler(watched, on_connection_exit, nullptr);
  // SDL watches the root window's properties for a colour profile, asking each changed
  // property's name and using the answer unchecked: a server gone between the change and
  // the question (a session ending, its window manager first) is then a crash. The intro
  // has no use for a colour profile.
  XWindowAttributes root{};
  if (XGetWindowAttributes(watched, DefaultRootWindow(watched), &root) != 0)
    XSelectInput(watched, DefaultRootWindow(watched), root.your_event_mask & ~PropertyChangeMask);
  return ConnectionNumber(watched);
}

void stop_watching_x() { watching = false; }

std::optional<std::string> x_trouble() { return trouble; }

}  // namespace host::window
