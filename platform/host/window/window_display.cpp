// The window display: the adapter's pictures in an SDL window, the keyboard from its key
// events. The machine calls show() at every retrace start and sleeps in wait_until(), so
// the pace is the intro's own retrace clock, never the monitor's, and nothing spins.
//
// The picture is enlarged on the CPU and handed to the window as plain pixels: on X a
// shared-memory image of the display's own, else SDL's framebuffer. That costs far less
// than a 3D context when the X server renders in software.

#include <SDL.h>
#include <SDL_syswm.h>
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "host/machine/display.hpp"
#include "host/settings/quoted.hpp"
#include "host/window/event_wait.hpp"
#include "host/window/window_module.hpp"
#include "host/window/key_router.hpp"
#include "host/scan_out/picture_scaler.hpp"
#include "host/window/saver_window.hpp"
#include "host/window/wayland_seat.hpp"
#include "host/window/window_icon.hpp"
#include "host/scan_out/picture_layout.hpp"
#include "host/window/sdl_canvas.hpp"
#include "host/window/x_errors.hpp"
#include "host/window/x_shm_canvas.hpp"

namespace host {

namespace {

using scaling::Size;

// Room left below the opening size for the title bar the window manager adds.
constexpr int title_bar_allowance = 40;

bool set(const char* variable) {
  const char* value = getenv(variable);
  return value != nullptr && *value != '\0';
}

class WindowDisplay final : public Display {
 public:
  ~WindowDisplay() override { close_window(); }

  bool open(const ZendokWindowRequest& request, std::string& error);

  bool live() const override { return true; }
  bool wants_rgb() const override { return true; }
  void show(const Adapter& adapter, const RgbPicture* rgb, uint64_t retrace, const PictureWatch& pictures) override;
  bool holds(uint64_t picture) const override { return window_ != nullptr && !redraw_ && picture == drawn_picture_; }
  void wait_until(WallClock::time_point deadline, InputSink& sink) override;
  void poll(InputSink& sink) override;
  bool keeps_last_screen() const override { return keep_last_screen_ && window_ != nullptr && !closed_; }
  void finish(const Adapter& adapter, int exit_code) override;

 private:
  // Only these bands of rows of the picture when the window holds the rest already.
  void draw(const RgbPicture& picture, const PictureBands& bands);
  void handle(const SDL_Event& event, InputSink& sink);
  void drain(InputSink& sink);
  void toggle_fullscreen();
  void set_icon(const char* program);
  void tell_trouble(InputSink& sink);
  void close_window();

  SDL_Window* window_ = nullptr;
  bool initialised_ = false;  // SDL's video subsystem is ours to shut down
  scaling::PictureScaler scaler_;
  window::KeyRouter keys_;
  std::unique_ptr<window::EventWait> wait_;
  std::unique_ptr<window::WindowCanvas> canvas_;
  uint64_t drawn_picture_ = 0;      // the number of the picture in the window now
  bool redraw_ = true;              // the window needs drawing even if the picture is the same
  // The bars are drawn once into each new canvas, and the whole window pushed only when it
  // was uncovered or resized; a new picture pushes its rectangle alone.
  bool bars_wanted_ = true;
  bool push_whole_ = true;
  bool closed_ = false;
  int x_descriptor_ = -1;           // the X connection, when the window is on X
  // A screensaver's window, not ours: no keys, no fullscreen, no size of our choosing.
  bool saver_ = false;
  bool keep_last_screen_ = false;
  void* wayland_ = nullptr;  // the compositor's connection, when the window is on Wayland
};

bool WindowDisplay::open(const ZendokWindowRequest& request, std::string& error) {
  saver_ = request.window != 0 || request.root != 0;
  keep_last_screen_ = !saver_ && request.keep_last_screen != 0;
  std::optional<uint32_t> foreign;
  if (saver_) {
    foreign = window::saver_window(request.program, request.window, error);
    if (!foreign) return false;
  }
  const std::string failure = saver_ ? std::string(request.program) + ": cannot draw into the window: "
                                     : std::string("ZENDOK_DISPLAY=window: cannot open a window: ");
  // open_window_display() has made sure there is a graphical session before loading this.
  // Only the graphical sessions that are there: left to itself, SDL goes on to other back
  // ends when they fail (the console's framebuffer, which can hang where there is none).
  // X first where both are: XWayland. The screensaver's window is an X window, whatever else
  // the desktop offers.
  std::string drivers = "wayland";
  if (set("SDL_VIDEODRIVER")) {
    drivers = getenv("SDL_VIDEODRIVER");
  } else if (saver_ || (set("DISPLAY") && !set("WAYLAND_DISPLAY"))) {
    drivers = "x11";
  } else if (set("DISPLAY")) {
    drivers = "x11,wayland";
  }
  // A compositor without a seat is no display to play on (and SDL would crash on it).
  if (!saver_ && drivers.find("wayland") != std::string::npos && window::wayland_seat() == window::WaylandSeat::none) {
    std::string others;
    for (size_t from = 0; from <= drivers.size();) {
      size_t comma = std::min(drivers.find(',', from), drivers.size());
      const std::string driver = drivers.substr(from, comma - from);
      if (!driver.empty() && driver != "wayland") others += (others.empty() ? "" : ",") + driver;
      from = comma + 1;
    }
    if (others.empty()) {
      error = failure + "the Wayland compositor has no seat (no keyboard or pointer to play with)";
      return false;
    }
    drivers = others;
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // SIGINT and SIGTERM end the process as every other fatal signal does (after the
  // temporaries are removed), not as a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  window::watch_x_errors();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = failure + printable(SDL_GetError());
    return false;
  }
  initialised_ = true;
  // Where SDL's framebuffer is used on X, a plain image rather than a texture;
  // SDL_FRAMEBUFFER_ACCELERATION in the environment still overrides this.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  if (saver_) {
    window_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(*foreign)));
  } else {
    SDL_Rect usable{0, 0, 640, 480 + title_bar_allowance};
    SDL_GetDisplayUsableBounds(0, &usable);
    Size size = scaling::opening_size({usable.w, usable.h}, title_bar_allowance);
    // Shown once it has its icon, so that the panel never shows a generic one.
    const Uint32 fullscreen = request.fullscreen != 0 ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window_ = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width, size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | fullscreen);
    if (window_ != nullptr) {
      if (fullscreen != 0) SDL_ShowCursor(SDL_DISABLE);
      set_icon(request.program);
      SDL_ShowWindow(window_);
    }
  }
  if (window_ == nullptr) {
    error = failure + printable(SDL_GetError());
    close_window();
    return false;
  }
  SDL_SysWMinfo system{};
  SDL_VERSION(&system.version);
  if (SDL_GetWindowWMInfo(window_, &system) == SDL_TRUE && system.subsystem == SDL_SYSWM_X11) {
    x_descriptor_ = window::watch_x_connection(system.info.x11.display);
    wait_ = std::make_unique<window::EventWait>(system.info.x11.display, x_descriptor_);
    if (saver_) window::watch_saver_window(system.info.x11.display, *foreign);
    std::unique_ptr<window::XShmCanvas> shared = window::XShmCanvas::open(window_, system.info.x11.display,
                                                                          system.info.x11.window);
    if (shared) wait_->ignore(shared->completion_type());
    canvas_ = std::move(shared);
  }
  if (SDL_GetWindowWMInfo(window_, &system) == SDL_TRUE && system.subsystem == SDL_SYSWM_WAYLAND)
    wayland_ = system.info.wl.display;
  if (!canvas_) canvas_ = window::SdlCanvas::open(window_);
  if (!canvas_) {
    error = failure + printable(SDL_GetError());
    close_window();
    return false;
  }
  if (!saver_) SDL_SetWindowMinimumSize(window_, 320, 240);
  // Keys only: no text input, no input method popping up.
  SDL_StopTextInput();
  draw(RgbPicture{}, PictureBands{});
  return true;
}

// The intro's own icon, so that the desktop's panel shows it rather than a generic one.
void WindowDisplay::set_icon(const char* program) {
  const uint32_t* pixels = window::window_icon(program);
  if (pixels == nullptr) return;
  const int size = window::window_icon_size;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void WindowDisplay::close_window() {
  canvas_.reset();
  wait_.reset();
  window::stop_watching_x();
  // A window destroyed by someone else, or a server gone, is left as it is: SDL would wait
  // for the window's unmapping forever, or end the process over the broken connection.
  if (!window::x_trouble()) {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
  }
  window_ = nullptr;
  initialised_ = false;
}

void WindowDisplay::finish(const Adapter&, int) { close_window(); }

void WindowDisplay::show(const Adapter&, const RgbPicture* rgb, uint64_t, const PictureWatch& pictures) {
  if (window_ == nullptr || rgb == nullptr) return;
  // Most retraces of the fade intro show the same picture again; the window keeps it.
  if (!redraw_ && pictures.number() == drawn_picture_) return;
  PictureBands bands;
  if (redraw_) {
    bands.band[bands.count++] = PictureRows{0, rgb->height};
  } else {
    bands = pictures.bands_changed_since(drawn_picture_);
  }
  draw(*rgb, bands);
  drawn_picture_ = pictures.number();
}

void WindowDisplay::draw(const RgbPicture& picture, const PictureBands& bands) {
  if (wait_) wait_->talked();  // the picture goes out and its reply comes back
  window::CanvasPixels canvas;
  if (!canvas_->begin(canvas)) return;
  const bool bars = bars_wanted_ || canvas.fresh;
  // After bars the whole picture; else each band of changed rows, and only those are
  // handed to the window.
  PictureBands drawn = bands;
  if (bars) {
    drawn.band[0] = PictureRows{0, picture.height};
    drawn.count = 1;
  }
  scaling::Rect pushed[PictureBands::most];
  int rects = 0;
  if (bars) scaling::PictureScaler::draw_bars(canvas.size, canvas.pixels, canvas.pitch);
  for (int i = 0; i < drawn.count; ++i) {
    const scaling::Rect rect = scaler_.draw(picture, canvas.size, canvas.pixels, canvas.pitch, drawn.band[i]);
    if (rect.width > 0 && rect.height > 0) pushed[rects++] = rect;
  }
  canvas_->present(pushed, rects, bars || push_whole_);
  bars_wanted_ = false;
  push_whole_ = false;
  redraw_ = false;
}

void WindowDisplay::wait_until(WallClock::time_point deadline, InputSink& sink) {
  if (wait_) {
    // On X the wait is on the connection itself. SDL's own wait would wake itself through a
    // second connection, by an event sent to the window, which may be gone by then.
    if (window::x_trouble() || wait_->sleep_until(deadline)) drain(sink);
    return;
  }
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - WallClock::now());
  if (left.count() < 1) {
    // SDL waits in whole milliseconds; the rest is slept without looking.
    poll(sink);
    std::this_thread::sleep_until(deadline);
    return;
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(left.count())) != 0) {
    handle(event, sink);
    drain(sink);
  }
  tell_trouble(sink);
}

void WindowDisplay::poll(InputSink& sink) {
  // Pumping SDL's events costs system calls of its own; with nothing from the server there
  // is nothing to pump.
  if (wait_ && !window::x_trouble() && !wait_->something_waiting()) return;
  drain(sink);
}

void WindowDisplay::drain(InputSink& sink) {
  if (wait_) wait_->talked();
  SDL_Event event;
  // Nothing more goes to SDL once the connection is broken: it would go on reading events
  // through it.
  while (!window::x_trouble() && SDL_PollEvent(&event) != 0) handle(event, sink);
  tell_trouble(sink);
}

// The window destroyed under the program, or the X server gone: the run ends as when the
// window is closed, with a line to say so.
void WindowDisplay::tell_trouble(InputSink& sink) {
  if (closed_) return;
  if (std::optional<std::string> trouble = window::x_trouble()) {
    sink.lost(*trouble);
    closed_ = true;
  }
}

void WindowDisplay::handle(const SDL_Event& event, InputSink& sink) {
  switch (event.type) {
    case SDL_QUIT:
      // SDL says quit, too, when the compositor has gone away: that is a lost display.
      if (!closed_ && wayland_ != nullptr && window::wayland_connection_lost(wayland_)) {
        sink.lost("ZENDOK_DISPLAY=window: the connection to the Wayland compositor was lost");
      } else if (!closed_) {
        sink.close();
      }
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          if (!closed_) sink.close();
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The keys' releases go elsewhere now; let the program see them all go up.
          sink.release_all();
          keys_.focus_lost();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          bars_wanted_ = true;
          redraw_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          push_whole_ = true;
          redraw_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
      if (!saver_) sink.pointer_pressed();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The screensaver takes the keys: the intro plays on until it is ended.
      if (saver_) break;
      const SDL_KeyboardEvent& key = event.key;
      window::KeyAction action = keys_.route(key.keysym.scancode, event.type == SDL_KEYDOWN, key.repeat != 0,
                                             (key.keysym.mod & KMOD_ALT) != 0);
      if (action.kind == window::KeyAction::Kind::toggle_fullscreen) toggle_fullscreen();
      if (action.kind == window::KeyAction::Kind::key) sink.key(action.event);
      break;
    }
    default:
      break;
  }
}

void WindowDisplay::toggle_fullscreen() {
  bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
  bars_wanted_ = true;
  redraw_ = true;
}

}  // namespace

}  // namespace host

__attribute__((visibility("default"))) host::Display* zendok_open_window_display(const ZendokWindowRequest* request,
                                                                                char* error, size_t size) {
  auto display = std::make_unique<host::WindowDisplay>();
  std::string why;
  if (display->open(*request, why)) return display.release();
  snprintf(error, size, "%s", why.c_str());
  return nullptr;
}
