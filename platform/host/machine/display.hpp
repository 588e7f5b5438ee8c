#pragma once
// A front end that shows the adapter's pictures and brings in keys: the window, the
// terminal, the browser page, headless. The machine hands it every retrace and, on a live
// display, sleeps through it.

#include <stdint.h>

#include <chrono>

#include "host/pc/adapter.hpp"
#include "host/pc/key_event.hpp"
#include "host/scan_out/picture.hpp"
#include "host/scan_out/picture_watch.hpp"

namespace host {

using WallClock = std::chrono::steady_clock;

// How a display's clock differs from a PC's: headless keeps the limit, and the browser page
// answers otherwise in all three.
struct DisplayTiming {
  // Whether ZENDOK_LIMIT ends the run, as it always ends a headless one (the browser page
  // asks for it when given a limit; a libretro core plays until the frontend stops it).
  bool keeps_limit = false;
  // Whether the program's own work between operations takes time on its clock, as on a PC,
  // where a slow program misses retraces. The browser page says no: there the program's
  // timeline is the headless one whatever else the machine is doing, and only the waits
  // follow the wall clock.
  bool work_takes_time = true;
  // The shortest wait wait_until() can sleep. The machine counts a deadline no further away
  // than this as met, rather than spin or ask again for a wait the display cannot keep (a
  // browser's timers count whole milliseconds).
  WallClock::duration wait_granularity = WallClock::duration::zero();
};

class Display {
 public:
  virtual ~Display() = default;

  // Live displays run on the wall clock: the machine's time follows it and waits sleep.
  // Headless runs on virtual time, as fast as the machine goes.
  virtual bool live() const = 0;

  // How the display's clock differs from a PC's (work and waits matter on live ones only).
  virtual DisplayTiming timing() const { return {}; }

  // The run begins: retrace n is due at wall_start + retrace_start_ns(n).
  virtual void begin(WallClock::time_point wall_start) { (void)wall_start; }

  // Whether show() wants the RGB scan-out; without it show() gets nullptr.
  virtual bool wants_rgb() const { return false; }

  // The start of retrace number `retrace` (1 for the first): the adapter as it is now.
  // `pictures` numbers what it shows (live displays only): a number the display has drawn
  // already means a picture it has, and nothing needs drawing unless the display lost it;
  // else only the rows changed since the one it has.
  virtual void show(const Adapter& adapter, const RgbPicture* rgb, uint64_t retrace, const PictureWatch& pictures) = 0;

  // Whether the display has picture number `picture` on show and needs no retrace to keep
  // it there: the machine may then sleep through retraces that show the same picture.
  virtual bool holds(uint64_t) const { return false; }

  // Live displays: sleep until the deadline or until input arrives, handing input to the
  // sink. Returning early is allowed; the machine calls again as long as it has to wait.
  virtual void wait_until(WallClock::time_point deadline, InputSink& sink) = 0;

  // Non-blocking look for input, at every retrace.
  virtual void poll(InputSink& sink) = 0;

  // Whether the display goes on showing the screen the program left once it has ended, as a
  // PC's monitor does, until a key, a click or its closing (a window asked to): the machine
  // then keeps handing it retraces.
  virtual bool keeps_last_screen() const { return false; }

  // The program has ended with this exit code; restore whatever was taken over.
  virtual void finish(const Adapter& adapter, int exit_code) = 0;
};

}  // namespace host
