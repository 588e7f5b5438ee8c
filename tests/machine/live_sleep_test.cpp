// A live display on the wall clock: the machine sleeps through retraces that can show
// nothing new, and still wakes for every one that can.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "console.hpp"
#include "host/machine/machine.hpp"
#include "vga.hpp"

namespace {

using namespace std::chrono_literals;

// Shows nothing; notes what it was shown and how often the machine slept.
class NotingDisplay final : public host::Display {
 public:
  struct Shown {
    uint64_t retrace, picture;
  };
  std::vector<Shown> shown;
  std::vector<host::WallClock::time_point> sleeps;

  bool live() const override { return true; }
  void show(const host::Adapter&, const host::RgbPicture*, uint64_t retrace, const host::PictureWatch& pictures) override {
    if (shown.empty() || shown.back().picture != pictures.number()) shown.push_back({retrace, pictures.number()});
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

}  // namespace
