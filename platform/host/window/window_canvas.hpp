#pragma once
// The window's pixels, as the display draws them: a buffer of 0x00RRGGBB words the window's
// size, then the rectangles drawn handed to the server. Two ways to have it: SDL's own
// framebuffer (sdl_canvas.*), and on X a shared-memory image of the display's own
// (x_shm_canvas.*) that is handed over without waiting for the server to take it.

#include <stdint.h>

#include "host/scan_out/picture_layout.hpp"

namespace host::window {

struct CanvasPixels {
  uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  scaling::Size size;
  bool fresh = false;  // a new buffer: it holds nothing drawn before, not even the bars
};

class WindowCanvas {
 public:
  virtual ~WindowCanvas() = default;
  // The buffer, the window's size now, ready to be written; false when there is none (a
  // window of no size, a failure): nothing is drawn then.
  virtual bool begin(CanvasPixels& out) = 0;
  // After begin(): these rectangles of it to the window, or all of it when `whole`.
  virtual void present(const scaling::Rect* rects, int count, bool whole) = 0;
};

}  // namespace host::window
