#pragma once
// A program on a machine of its own thread, run one retrace at a time: each step lets it go
// on to the start of its next retrace and hands back that retrace's picture. The machine runs
// on virtual time (the clock is the retrace count, never the wall clock), so step N gives the
// picture of retrace N of a headless run, bit for bit.

#include <stdint.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/pc/key_event.hpp"
#include "host/scan_out/picture.hpp"
#include "host/settings/settings.hpp"

namespace host::libretro {

struct Step {
  const RgbPicture* picture = nullptr;  // valid until the next step
  uint64_t retrace = 0;                 // the retrace it shows; after the end, the last one
  bool changed = false;                 // differs from the picture of the step before
};

class SteppedRun {
 public:
  SteppedRun(std::function<void()> main_routine, Settings settings);
  // A program still running ends as a closed window ends it, and its thread is waited for.
  ~SteppedRun();
  SteppedRun(const SteppedRun&) = delete;
  SteppedRun& operator=(const SteppedRun&) = delete;

  // A person's key, handed to the keyboard model at the start of the next step (releases
  // held until the program has read the port, as on every live display).
  void key(KeyEvent event);

  // Runs the program to the start of its next retrace (the first step starts it). Once it has
  // ended, the picture is its last screen, as the program left it, every step.
  Step step();

  bool ended() const;
  int exit_code() const;
  std::string message() const;  // the run's one-line message, if any
  // A key went down after the program had ended.
  bool pressed_since_end() const;

 private:
  class Display;
  void run();
  // Machine side: hand the picture over and wait for the next step.
  void hand_over(std::unique_lock<std::mutex>& lock);

  std::function<void()> main_routine_;
  Settings settings_;
  std::unique_ptr<Display> display_;

  mutable std::mutex mutex_;
  std::condition_variable turn_changed_;
  bool machine_turn_ = false;
  bool started_ = false;
  bool stopping_ = false;
  bool ended_ = false;
  bool pressed_since_end_ = false;
  int exit_code_ = 0;
  std::string message_;
  std::vector<KeyEvent> pending_;

  RgbPicture picture_;
  uint64_t retrace_ = 0;
  uint64_t picture_number_ = 0;  // the machine's number of the picture in picture_
  bool changed_ = false;

  std::thread thread_;  // last: started after everything it uses
};

}  // namespace host::libretro
