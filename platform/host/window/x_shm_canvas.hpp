#pragma once
// On X, the window's pixels in a shared-memory image of the display's own. SDL's framebuffer
// waits for the server to take every picture it hands over: a round trip, and a sleep and a
// wake-up of the program, at every retrace. Here a picture is handed over and the program
// goes on; only before the image is written again does it make sure the server has read it.
// By then the server's completion event has come, and reading it says so; if not, a round
// trip waits for it.

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>

#include "host/window/window_canvas.hpp"

namespace host::window {

class XShmCanvas final : public WindowCanvas {
 public:
  // nullptr where the server cannot share the program's memory (a remote one, one without
  // the extension) or the window's pixels are not 32-bit 0x00RRGGBB words.
  static std::unique_ptr<XShmCanvas> open(SDL_Window* window, ::Display* display, Window x_window);
  ~XShmCanvas() override;

  bool begin(CanvasPixels& out) override;
  void present(const scaling::Rect* rects, int count, bool whole) override;

  // The type of the events that tell a picture was taken: of no use to anyone else.
  int completion_type() const { return completion_type_; }

 private:
  XShmCanvas(SDL_Window* window, ::Display* display, Window x_window, Visual* visual, int depth, int completion_type)
      : window_(window), display_(display), x_window_(x_window), visual_(visual), depth_(depth),
        completion_type_(completion_type) {}

  bool make_image(scaling::Size size);
  void drop_image();
  void wait_for_server();

  SDL_Window* window_;
  ::Display* display_;
  Window x_window_;
  Visual* visual_;
  int depth_;
  int completion_type_;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  scaling::Size size_;
  bool fresh_ = false;  // the image is new: begin() says so once
  // The last picture handed over: the server may still be reading the image until its
  // request (this serial) is known to be done.
  bool handed_over_ = false;
  unsigned long serial_ = 0;
};

}  // namespace host::window
