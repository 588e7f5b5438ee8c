#pragma once
// Inside the substitute PC: the running machine that vga.cpp and console.cpp act on.
// Private to machine/: everything else goes through machine.hpp.

#include <stdint.h>
#include <stdio.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/machine/machine.hpp"
#include "host/pc/adapter.hpp"
#include "host/pc/keyboard.hpp"
#include "host/scan_out/picture.hpp"
#include "host/scan_out/picture_watch.hpp"

namespace host {

// How a run ends from deep inside an operation: exit_program, Ctrl-Break, error 203, the
// limit, the window closed.
struct ProgramEnd {
  int exit_code;
};

class Machine final : public InputSink {
 public:
  Machine(const RunOptions& options, Outputs& outputs);

  Adapter adapter;
  Keyboard keyboard;

  // The console's state.
  uint8_t attribute = 0x07;
  uint8_t startup_attribute = 0x07;
  uint8_t window_left = 1, window_top = 1, window_right = 80, window_bottom = 25;  // 1-based, inclusive
  bool extended_scan_held_back = false;
  uint8_t held_back_scan = 0;

  // The runtime's state.
  uint32_t seed = 0;
  uint32_t memory_used = 0;
  std::vector<std::unique_ptr<uint8_t[]>> blocks;
  std::string dos_output;  // what went out through DOS rather than the console (error 203)

  const RunOptions& options() const { return options_; }
  Display& display() const { return *display_; }

  // The program is about to start: time 0 of the clock, on the wall too.
  void start();

  // The clock, in nanoseconds since the start.
  uint64_t now() const { return now_; }
  uint64_t retraces() const { return retraces_; }
  // Lets time pass up to t, handling every retrace and key event on the way.
  void advance_to(uint64_t t);
  // Lets time pass up to the next thing that can change what the program sees.
  void idle();
  // Live displays: while nothing can be seen, the program may run ahead of the wall clock
  // (by run_ahead_ns at most); before it looks at the keyboard or ends, the wall catches up.
  void keep_pace();
  // Live displays: the program's own work took wall time; catch the clock up with it. Only
  // the time since the clock last handed control back to the program counts: a wait that
  // woke up late (a busy machine, a browser's timers) is not the program's time, so it sees
  // the same timeline as a headless run as long as its own work fits between retraces.
  void catch_up();

  // True when the last operation was `kind` with this first argument: a program polling in
  // a loop, which can see nothing new before the next event, so the poll should idle.
  bool repeats_last(OperationKind kind, int64_t first_argument) const;

  TimeOfDay time_of_day() const;

  bool observed() const { return outputs_.trace != nullptr || static_cast<bool>(options_.on_operation); }
  void record(OperationKind kind, std::initializer_list<int64_t> arguments, std::string_view text = {});

  // The program ends: exit_program, its main routine returning, Ctrl-Break, error 203.
  [[noreturn]] void end(int exit_code, std::string message = {});
  // The run is stopped from outside the program: the limit, the window closed or lost.
  [[noreturn]] void stop(int exit_code, std::string message = {});

  // Once the program has ended (not when stopped): the recording goes on showing the screen
  // it left, as the picture of the next retrace, held last_screen_held_ns, as a PC's monitor
  // goes on showing it. Nothing of it is traced.
  void record_last_screen();
  // Once the program has ended, on a display that keeps the last screen: its retraces go on
  // until a key goes down, a click or the display is closed or lost.
  void show_last_screen();
  static constexpr uint64_t last_screen_held_ns = 2'000'000'000;

  std::string message;  // the run's one-line message (the limit)

  // InputSink
  void key(KeyEvent event) override;
  void release_all() override;
  // Once the program has ended, a click ends the showing of its last screen, even one that
  // comes while the machine still paces the end, before that showing begins.
  void pointer_pressed() override { hold_ended_ = hold_ended_ || holding_ || ending_; }
  void close() override { close_requested_ = true; }
  void lost(const std::string& why) override;

 private:
  void retrace_begins();
  // The display is handed the adapter as picture number `picture` of the current retrace.
  void show(uint64_t picture);
  // Pause holds the program in the keyboard BIOS (not once it ends).
  bool held_by_pause() const;
  uint64_t wall_elapsed() const;
  // Live: whether the wall has still to wait for `deadline`, to the display's granularity.
  bool before(WallClock::time_point deadline) const { return deadline - WallClock::now() > wait_granularity_; }
  // Live: the clock time whose wall time must have come before `next` is handled, on the
  // way to t, with the next key event at key_time.
  uint64_t wall_due(uint64_t next, uint64_t t, uint64_t key_time) const;

  const RunOptions& options_;
  Outputs& outputs_;
  std::unique_ptr<Display> headless_;  // the display of a run given none
  Display* display_;
  bool live_;
  bool limited_;
  bool work_takes_time_;
  WallClock::duration wait_granularity_;
  WallClock::time_point wall_start_;
  // Live: the wall time at which advance_to last returned to the program, and the clock then.
  WallClock::time_point resumed_wall_;
  uint64_t resumed_now_ = 0;
  TimeOfDay start_time_;

  uint64_t now_ = 0;
  uint64_t retraces_ = 0;
  size_t next_scripted_ = 0;
  bool close_requested_ = false;
  bool ending_ = false;
  bool stopped_ = false;     // stopped from outside, not ended by the program
  bool holding_ = false;     // showing the last screen after the end
  bool hold_ended_ = false;  // a key or a click ended that
  std::string lost_message_;  // why the display went, if it did

  // How far the program may run ahead of the wall: more than a fade step's pause and
  // retrace wait, which then cost a single wake-up, and little enough to go unnoticed.
  static constexpr uint64_t run_ahead_ns = 100'000'000;
  // The program may have changed the adapter since the last retrace looked at it.
  bool adapter_touched_ = true;

  OperationKind last_kind_ = OperationKind::exit;
  int64_t last_first_argument_ = 0;

  // What the pictures are numbered by, and the number of the one in rgb_. Made only for a
  // run that takes pictures: a headless run without a capture never looks, and its start-up
  // need not clear a watch's copy of the pages.
  std::unique_ptr<PictureWatch> watch_;
  const PictureWatch& watch() const;
  uint64_t rgb_picture_ = 0;
  RgbPicture rgb_;
};

// The machine of the run in progress.
Machine& machine();

// The console's start-up: takes over the screen as it finds it (console.cpp).
void start_console(Machine& machine);

}  // namespace host
