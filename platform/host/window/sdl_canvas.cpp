/*
 * Draws through SDL's window surface in pairs of calls: begin() hands out pixels to fill, then
 * present() converts them if needed and pushes them to the window. surface_, locked_ and words_
 * carry the state from one to the other.
 */
#include "host/window/sdl_canvas.hpp"

namespace host::window {

namespace {

// 0x00RRGGBB words, as the scan-out and the scaler write them.
bool takes_rgb_words(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rmask == 0xFF0000u && format.Gmask == 0x00FF00u &&
         format.Bmask == 0x0000FFu;
}

}  // namespace

std::unique_ptr<SdlCanvas> SdlCanvas::open(SDL_Window* window) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::unique_ptr<SdlCanvas>(new SdlCanvas(window));
}

bool SdlCanvas::begin(CanvasPixels& out) {
  // SDL invalidates the old surface when the window is resized, so it is asked for again each
  // time.
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr || surface_->w <= 0 || surface_->h <= 0) return false;
  const scaling::Size size{surface_->w, surface_->h};
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
  locked_ = SDL_MUSTLOCK(surface_);
  words_ = takes_rgb_words(*surface_->format);
  out.size = size;
  // With another surface or size, what was drawn before cannot be counted on, so the caller is
  // told.
  out.fresh = surface_ != last_surface_ || !(size == last_size_);
  if (words_) {
    out.pixels = static_cast<uint32_t*>(surface_->pixels);
    // SDL's pitch is in bytes, the canvas's in 32-bit words: 2560 bytes become 640.
    out.pitch = surface_->pitch / 4;
  } else {
    converted_.resize(static_cast<size_t>(size.width) * size.height);
    out.pixels = converted_.data();
    out.pitch = size.width;
  }
  last_surface_ = surface_;
  last_size_ = size;
  return true;
}

void SdlCanvas::present(const scaling::Rect* rects, int count, bool whole) {
  if (surface_ == nullptr) return;
  const int width = surface_->w;
  // Only what was drawn is converted: the whole surface, or the rectangles.
  auto convert = [&](const scaling::Rect& area) {
    // converted_ has no padding between rows: at width 640, an area at x 10, y 2 starts at word
    // 1290. The surface side steps by its own pitch.
    const size_t from = static_cast<size_t>(area.y) * width + area.x;
    uint8_t* to = static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(area.y) * surface_->pitch +
                  static_cast<size_t>(area.x) * surface_->format->BytesPerPixel;
    SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_RGB888, converted_.data() + from, width * 4,
                      surface_->format->format, to, surface_->pitch);
  };
  if (!words_) {
    if (whole) {
      convert(scaling::Rect{0, 0, width, surface_->h});
    } else {
      for (int i = 0; i < count; ++i) convert(rects[i]);
    }
  }
  if (locked_) SDL_UnlockSurface(surface_);
  locked_ = false;
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (count > 0) {
    std::vector<SDL_Rect> pushed;
    for (int i = 0; i < count; ++i) pushed.push_back(SDL_Rect{rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    SDL_UpdateWindowSurfaceRects(window_, pushed.data(), count);
  }
  // Another present() without a begin() then returns at once.
  surface_ = nullptr;
}

}  // namespace host::window
