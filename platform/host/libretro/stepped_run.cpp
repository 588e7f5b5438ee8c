/*
 * Runs a program on its own thread in lockstep with the frontend's calls. The two threads take
 * turns through machine_turn_, guarded by one mutex and signalled by one condition variable:
 * step() gives the turn away and waits, and the display's show() stores a picture and gives it
 * back. Keys queue up between steps and are delivered when the machine resumes.
 */
#include "host/libretro/stepped_run.hpp"

#include <utility>

#include "host/machine/display.hpp"
#include "host/machine/machine.hpp"
#include "host/scan_out/scan_out.hpp"

namespace host::libretro {

// Not live: the machine runs on virtual time and shows every retrace. show() is where the
// machine thread gives control back to the frontend until the next step.
class SteppedRun::Display final : public host::Display {
 public:
  explicit Display(SteppedRun& run) : run_(run) {}

  bool live() const override { return false; }
  // A core plays until the user ends it (the default timing keeps no limit); the frontend
  // has its own ways to stop it.
  bool wants_rgb() const override { return true; }

  void show(const Adapter&, const RgbPicture* rgb, uint64_t retrace, const PictureWatch& pictures) override {
    std::unique_lock lock(run_.mutex_);
    // picture_number_ starts at 0, so the test for empty pixels makes sure the first picture is
    // copied whatever its number.
    if (pictures.number() != run_.picture_number_ || run_.picture_.pixels.empty()) {
      run_.picture_ = *rgb;
      run_.picture_number_ = pictures.number();
      run_.changed_ = true;
    }
    run_.retrace_ = retrace;
    // Blocks here until the next step. The machine calls poll() right after show(), so keys queued
    // meanwhile arrive as soon as it resumes.
    run_.hand_over(lock);
  }

  void wait_until(WallClock::time_point, InputSink&) override {}

  void poll(InputSink& sink) override {
    std::vector<KeyEvent> keys;
    bool stopping = false;
    {
      std::lock_guard lock(run_.mutex_);
      // Taken out under the lock but handed on after it is released, so the sink's work never runs
      // with the mutex held.
      keys.swap(run_.pending_);
      stopping = run_.stopping_;
    }
    for (const KeyEvent& event : keys) sink.key(event);
    if (stopping) sink.close();
  }

  // Runs on the machine's thread before run() sets ended_, so the step that sees the end already
  // has this screen.
  void finish(const Adapter& adapter, int) override {
    // What the program wrote after the last retrace (the credits) is its last screen.
    RgbPicture last;
    scan_out(adapter, run_.retrace_ + 1, last);
    std::lock_guard lock(run_.mutex_);
    if (last.pixels != run_.picture_.pixels || last.width != run_.picture_.width) {
      run_.picture_ = std::move(last);
      run_.changed_ = true;
    }
  }

 private:
  SteppedRun& run_;
};

SteppedRun::SteppedRun(std::function<void()> main_routine, Settings settings)
    : main_routine_(std::move(main_routine)),
      settings_(std::move(settings)),
      display_(std::make_unique<Display>(*this)) {}

SteppedRun::~SteppedRun() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Wakes a machine parked in hand_over(); its poll() then sees stopping_ and closes the run.
    // Without the turn the join would wait for ever.
    machine_turn_ = true;
  }
  turn_changed_.notify_all();
  // Not joinable if step() was never called.
  if (thread_.joinable()) thread_.join();
}

void SteppedRun::key(KeyEvent event) {
  std::lock_guard lock(mutex_);
  if (ended_) {
    pressed_since_end_ = pressed_since_end_ || event.down;
    return;
  }
  pending_.push_back(event);
}

Step SteppedRun::step() {
  std::unique_lock lock(mutex_);
  if (!ended_) {
    changed_ = false;
    machine_turn_ = true;
    if (!started_) {
      started_ = true;
      // Started with the mutex held: the new thread's first show() has to wait until the wait
      // below releases it.
      thread_ = std::thread([this] { run(); });
    } else {
      turn_changed_.notify_all();
    }
    // Returns when the machine has shown a retrace or ended. It stays parked after that, so
    // picture_ can be read without the lock until the next step.
    turn_changed_.wait(lock, [this] { return !machine_turn_; });
  } else {
    changed_ = false;
  }
  return {&picture_, retrace_, changed_};
}

void SteppedRun::hand_over(std::unique_lock<std::mutex>& lock) {
  machine_turn_ = false;
  turn_changed_.notify_all();
  turn_changed_.wait(lock, [this] { return machine_turn_; });
}

void SteppedRun::run() {
  RunOptions options;
  options.settings = settings_;
  options.display = display_.get();
  const RunResult result = run_program(main_routine_, options);
  std::lock_guard lock(mutex_);
  ended_ = true;
  exit_code_ = result.exit_code;
  message_ = result.message;
  // Set under the same lock as the results, so the waiting step() wakes to find them complete.
  machine_turn_ = false;
  turn_changed_.notify_all();
}

bool SteppedRun::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

int SteppedRun::exit_code() const {
  std::lock_guard lock(mutex_);
  return exit_code_;
}

std::string SteppedRun::message() const {
  std::lock_guard lock(mutex_);
  return message_;
}

bool SteppedRun::pressed_since_end() const {
  std::lock_guard lock(mutex_);
  return pressed_since_end_;
}

}  // namespace host::libretro
