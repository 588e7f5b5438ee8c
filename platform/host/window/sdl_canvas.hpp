#pragma once
// SDL's framebuffer of the window as its canvas: on Wayland, and on an X server that cannot
// share memory with the program (a remote one) or whose window pixels are not 32-bit words.

#include <SDL.h>

#include <memory>
#include <vector>

#include "host/window/window_canvas.hpp"

namespace host::window {

class SdlCanvas final : public WindowCanvas {
 public:
  // nullptr, with SDL's error set, when the window has no framebuffer.
  static std::unique_ptr<SdlCanvas> open(SDL_Window* window);

  bool begin(CanvasPixels& out) override;
  void present(const scaling::Rect* rects, int count, bool whole) override;

 private:
  explicit SdlCanvas(SDL_Window* window) : window_(window) {}

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the framebuffer begin() handed out
  SDL_Surface* last_surface_ = nullptr;
  scaling::Size last_size_;
  bool locked_ = false;
  bool words_ = false;               // the framebuffer's pixels are 0x00RRGGBB words
  std::vector<uint32_t> converted_;  // drawn here otherwise, then converted
};

}  // namespace host::window
