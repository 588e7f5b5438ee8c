/*
 * Makes a bare X11 window over a connection of its own and keeps both for the later calls. The
 * window has to be opened before it is resized; the destructor gives back whatever opening got as
 * far as making, also when it failed.
 */
#include "test_window.hpp"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace window_test {

TestWindow::~TestWindow() {
  if (connection_ == nullptr) return;
  Display* display = static_cast<Display*>(connection_);
  if (window_ != 0) XDestroyWindow(display, window_);
  XCloseDisplay(display);
}

bool TestWindow::open(const std::string& name, int width, int height, std::string& error) {
  Display* display = XOpenDisplay(name.c_str());
  if (display == nullptr) {
    error = "cannot connect to " + name;
    return false;
  }
  // Kept before anything else is made, so that the destructor still closes the connection if the
  // wait below runs out.
  connection_ = display;
  const int screen = DefaultScreen(display);
  window_ = static_cast<uint32_t>(XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                                      BlackPixel(display, screen), WhitePixel(display, screen)));
  // Asked for before mapping, or the MapNotify could go by unreported.
  XSelectInput(display, window_, StructureNotifyMask);
  XMapWindow(display, window_);
  XFlush(display);
  // Mapped once the server says so; with no window manager nothing stands in between.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    XEvent event;
    while (XCheckWindowEvent(display, window_, StructureNotifyMask, &event)) {
      if (event.type == MapNotify) return true;
    }
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    // Sleeps until the server sends something, but at most 100 ms, so the deadline is looked at
    // again.
    poll(&connection, 1, 100);
  }
  error = "the window was never mapped";
  return false;
}

bool TestWindow::resize(int width, int height) {
  Display* display = static_cast<Display*>(connection_);
  XResizeWindow(display, window_, width, height);
  // The round trip: the server has done it once XSync returns.
  XSync(display, False);
  XWindowAttributes attributes{};
  // Zero means the query failed; otherwise the server's own size decides, not the one asked for.
  return XGetWindowAttributes(display, window_, &attributes) != 0 && attributes.width == width &&
         attributes.height == height;
}

}  // namespace window_test
