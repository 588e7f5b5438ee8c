// A live display on the wall clock: the machine sleeps through retraces that can show
// nothing new, and still wakes for every one that can. While nothing can be seen the
// program may run a little ahead of the wall, but keys and the end are met on it.

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "console.hpp"
#include "host/machine/machine.hpp"
#include "host/pc/retrace_timing.hpp"
#include "vga.hpp"

namespace {

using namespace std::chrono_literals;

// Shows nothing; notes what it was shown and how often the machine slept.
class NotingDisplay final : public host::Display {
 public:
  struct Shown {
    uint64_t retrace, picture;
    host::WallClock::time_point at;
  };
  std::vector<Shown> shown;
  std::vector<host::WallClock::time_point> sleeps;
  host::WallClock::time_point start;

  bool live() const override { return true; }
  void begin(host::WallClock::time_point wall_start) override { start = wall_start; }
  void show(const host::Adapter&, const host::RgbPicture*, uint64_t retrace, const host::PictureWatch& pictures) override {
    if (shown.empty() || shown.back().picture != pictures.number())
      shown.push_back({retrace, pictures.number(), host::WallClock::now()});
  }
  bool holds(uint64_t picture) const override { return !shown.empty() && shown.back().picture == picture; }
  void wait_until(host::WallClock::time_point deadline, host::InputSink&) override {
    sleeps.push_back(deadline);
    std::this_thread::sleep_until(deadline);
  }
  void poll(host::InputSink&) override {}
  void finish(const host::Adapter&, int) override {}
};

struct LiveRun {
  NotingDisplay display;
  host::RunResult result;
  size_t sleeps_before_delay = 0, sleeps_after_delay = 0;
};

// Hides the cursor or not, writes in a colour and changes it, waits 300 ms, exits.
void run_live(bool cursor_shown, LiveRun& run) {
  host::RunOptions options;
  options.display = &run.display;
  options.settings.limit_ns = 60ull * 1'000'000'000;
  auto& r = run;
  run.result = host::run_program(
      [&r, cursor_shown] {
        wait_retrace_start();
        if (!cursor_shown) hide_text_cursor();
        write_text({"Hello", 5});
        set_dac_entry(7, 63, 0, 0);
        r.sleeps_before_delay = r.display.sleeps.size();
        delay_ms(300);
        r.sleeps_after_delay = r.display.sleeps.size();
        exit_program(0);
      },
      options);
}

TEST(LiveMachine, SleepsThroughRetracesThatShowNothingNew) {
  LiveRun run;
  run_live(false, run);
  ASSERT_EQ(run.result.exit_code, 0);
  // 300 ms are 21 retraces; the first after the change shows it, the others can show
  // nothing new and cost no wake-up of their own.
  EXPECT_GE(run.result.retraces, 21u);
  const size_t sleeps = run.sleeps_after_delay - run.sleeps_before_delay;
  EXPECT_LE(sleeps, 4u) << "one sleep to the first retrace, one to the end of the delay";
  ASSERT_GE(run.display.shown.size(), 2u);
  EXPECT_LE(run.display.shown.back().retrace, 3u) << "the change shows at the retrace after it";
}

TEST(LiveMachine, WakesForEveryTurnOfTheCursor) {
  LiveRun run;
  run_live(true, run);
  ASSERT_EQ(run.result.exit_code, 0);
  // The cursor turns every 8 retraces: each turn is a new picture, shown when it comes.
  ASSERT_GE(run.display.shown.size(), 3u);
  for (size_t i = 1; i < run.display.shown.size(); ++i) {
    const uint64_t retrace = run.display.shown[i].retrace;
    if (retrace > 3) {
      EXPECT_EQ(retrace % 8, 0u) << "picture " << run.display.shown[i].picture;
    }
  }
  EXPECT_GE(run.display.shown.back().retrace, 16u);
}

// When an operation of this kind came back: the clock's time and the wall's.
struct Met {
  uint64_t time_ns;
  host::WallClock::time_point at;
};

std::vector<Met> run_noting(NotingDisplay& display, host::OperationKind kind, const std::function<void()>& program) {
  std::vector<Met> met;
  host::RunOptions options;
  options.display = &display;
  options.on_operation = [&](const host::Operation& operation) {
    if (operation.kind == kind) met.push_back({operation.time_ns, host::WallClock::now()});
  };
  EXPECT_EQ(host::run_program(program, options).exit_code, 0);
  return met;
}

TEST(LiveMachine, AFadeStepCostsOneWakeUpAndEachPictureComesAtItsRetrace) {
  NotingDisplay display;
  constexpr int steps = 6;
  run_noting(display, host::OperationKind::exit, [] {
    hide_text_cursor();  // as the fade does: a blinking cursor would be a new picture
    for (int step = 0; step < steps; ++step) {
      wait_retrace_start();
      set_dac_entry(0, static_cast<uint8_t>(step * 8), 0, 0);
      delay_ms(50);
    }
    exit_program(0);
  });
  // The retrace that shows each step is slept to; the rest of the pause, and the wait for
  // the next retrace, go by at once.
  EXPECT_LE(display.sleeps.size(), steps + 2u);
  ASSERT_GE(display.shown.size(), static_cast<size_t>(steps));
  for (const NotingDisplay::Shown& shown : display.shown)
    EXPECT_GE(shown.at, display.start + std::chrono::nanoseconds(host::retrace_start_ns(shown.retrace)));
}

TEST(LiveMachine, KeysAndTheEndAreMetOnTheWall) {
  NotingDisplay display;
  const auto program = [] {
    wait_retrace_start();
    set_dac_entry(0, 20, 0, 0);
    delay_ms(90);  // ahead of the wall after its first retrace
    key_pending();
    delay_ms(300);
    exit_program(0);
  };
  const std::vector<Met> looks = run_noting(display, host::OperationKind::key_pending, program);
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_GE(looks[0].at, display.start + std::chrono::nanoseconds(looks[0].time_ns));
  const std::vector<Met> ends = run_noting(display, host::OperationKind::exit, program);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_GE(ends[0].time_ns, 390'000'000u);
  EXPECT_GE(ends[0].at, display.start + std::chrono::nanoseconds(ends[0].time_ns));
}

}  // namespace
