#pragma once
// The Windows window: the adapter's pictures drawn with GDI, enlarged by the scan-out's
// scaler (host_scan_out_picture) as the Linux window does, keys from the key messages' scan
// codes, paced by a waitable timer.

#include <stdint.h>

#include <memory>
#include <string>

#include "host/machine/display.hpp"

namespace host::win32 {

struct WindowRequest {
  const char* title = "";
  bool fullscreen = false;      // borderless over the window's monitor from the start
  // Once the program ends, the window goes on showing the screen it left until a key, a
  // click or its closing, as a monitor does (for a run with no console to leave it in).
  bool keep_last_screen = false;
  // A screensaver: fullscreen on the primary monitor, the others black, ended by a key, a
  // click or a real move of the mouse...
  bool saver = false;
  // ...or drawn into this window (the control panel's preview) until it goes away.
  uintptr_t parent = 0;
};

// nullptr with a one-line `error` when no window can be had.
std::unique_ptr<Display> open_window_display(const WindowRequest& request, std::string& error);

}  // namespace host::win32
