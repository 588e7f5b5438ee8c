// The machine calls show() at every retrace start and sleeps in wait_until(), which the
// build turns into a return to the worker's event loop (Asyncify): the intro keeps its own
// 70.086 Hz clock on performance.now(), and keys from the page come in between.
#include "host/browser/browser_display.hpp"

#include <chrono>
#include <vector>

#include "host/browser/worker.hpp"
#include "host/pc/retrace_timing.hpp"
#include "host/scan_out/picture_watch.hpp"
#include "host/scan_out/scan_out.hpp"

namespace host::browser {

namespace {

using std::chrono::duration;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

double in_ms(WallClock::duration d) { return duration<double, std::milli>(d).count(); }

// 0x00RRGGBB to the bytes R, G, B, 255 as a canvas takes them (a little-endian word).
uint32_t rgba_word(uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

class BrowserDisplay final : public Display {
 public:
  explicit BrowserDisplay(bool limited) : limited_(limited) {
    // The browser compiles each WebAssembly function when it is first called: a first look
    // at both modes now, before the clock starts, keeps that from the first retraces.
    Adapter adapter;
    host::PictureWatch watch;
    RgbPicture picture;
    for (uint8_t mode : {text_mode_80x25, graphics_mode_320x200}) {
      adapter.set_mode(mode);
      watch.picture(adapter, 1);
      scan_out(adapter, 1, picture);
    }
  }

  bool live() const override { return true; }
  // The page's run is the headless run, retrace by retrace, however busy the machine is.
  // Browser timers count whole milliseconds, and a wait is rounded up to them, so a retrace
  // is handed over within about a millisecond after its time. A deadline less than one away
  // (a key byte, a timer that woke a little early) counts as met instead: a picture handed
  // over that early is drawn at the same animation frame, and the program's timeline is the
  // headless one either way.
  DisplayTiming timing() const override {
    return {.keeps_limit = limited_, .work_takes_time = false, .wait_granularity = milliseconds(1)};
  }
  bool wants_rgb() const override { return true; }

  void begin(WallClock::time_point wall_start) override {
    start_ = wall_start;
    worker_begin(in_ms(wall_start.time_since_epoch()), worker_input_down, worker_release_all);
  }

  void show(const Adapter&, const RgbPicture* rgb, uint64_t retrace, const host::PictureWatch& pictures) override {
    const WallClock::time_point due = start_ + nanoseconds(retrace_start_ns(retrace));
    worker_retrace(static_cast<double>(retrace), in_ms(WallClock::now() - due));
    // Out of sight the clock goes on and pictures are skipped; the first one back is drawn.
    if (worker_hidden() != 0) {
      redraw_ = true;
      return;
    }
    // Most retraces of the fade intros show the same picture again; the canvas keeps it.
    if (rgb == nullptr || (!redraw_ && pictures.number() == drawn_)) return;
    drawn_ = pictures.number();
    rgba_.resize(rgb->pixels.size());
    for (size_t i = 0; i < rgb->pixels.size(); ++i) rgba_[i] = rgba_word(rgb->pixels[i]);
    worker_draw(reinterpret_cast<const uint8_t*>(rgba_.data()), rgb->width, rgb->height, static_cast<double>(retrace),
                in_ms(due.time_since_epoch()));
    redraw_ = false;
  }

  void wait_until(WallClock::time_point deadline, InputSink& sink) override {
    take_input(sink);
    const WallClock::duration left = deadline - WallClock::now();
    if (left > WallClock::duration::zero()) worker_wait(static_cast<int>(std::chrono::ceil<milliseconds>(left).count()));
    take_input(sink);
  }

  void poll(InputSink& sink) override { take_input(sink); }

  void finish(const Adapter&, int) override {}

 private:
  static void take_input(InputSink& sink) {
    for (int event = worker_next_input(); event >= 0; event = worker_next_input()) {
      if (event == worker_release_all) {
        sink.release_all();
      } else {
        sink.key({{static_cast<uint8_t>(event & 0xFF), (event & worker_input_extended) != 0}, (event & worker_input_down) != 0});
      }
    }
  }

  bool limited_;
  WallClock::time_point start_;
  uint64_t drawn_ = 0;  // the number of the picture on the canvas
  std::vector<uint32_t> rgba_;
  bool redraw_ = true;
};

}  // namespace

std::unique_ptr<Display> make_browser_display(bool limited) { return std::make_unique<BrowserDisplay>(limited); }

}  // namespace host::browser
