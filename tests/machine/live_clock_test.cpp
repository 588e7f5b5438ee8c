// The machine on a live display: its clock follows the wall, but only the program's own
// work counts, never a wait that woke up late, so a live run keeps the headless timeline; a
// display is never asked for a wait shorter than it can sleep.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "console.hpp"
#include "host/machine/machine.hpp"
#include "host/pc/keys.hpp"
#include "host/pc/retrace_timing.hpp"
#include "vga.hpp"

namespace {

using host::WallClock;
using namespace std::chrono_literals;

// A live display on a busy machine: every wait wakes up `late` after its deadline. It notes
// how far each deadline it is asked to sleep to lies after it last woke (or began): the
// machine looks at the wall after that, so this is at least what it asked for.
// `granularity` is the shortest wait the display says it can sleep.
class LateDisplay final : public host::Display {
 public:
  LateDisplay(WallClock::duration late, bool keeps_limit, bool work_takes_time = true,
              WallClock::duration granularity = WallClock::duration::zero())
      : late_(late), timing_{keeps_limit, work_takes_time, granularity} {}

  bool live() const override { return true; }
  host::DisplayTiming timing() const override { return timing_; }
  void begin(WallClock::time_point wall_start) override {
    starts.push_back(wall_start);
    woke_ = wall_start;
  }
  void show(const host::Adapter&, const host::RgbPicture*, uint64_t retrace, const host::PictureWatch&) override {
    shown.push_back({retrace, WallClock::now()});
  }
  void wait_until(WallClock::time_point deadline, host::InputSink&) override {
    asked.push_back(deadline - woke_);
    std::this_thread::sleep_until(deadline + late_);
    woke_ = WallClock::now();
  }
  void poll(host::InputSink&) override {}
  void finish(const host::Adapter&, int) override {}

  struct Shown {
    uint64_t retrace;
    WallClock::time_point at;
  };
  std::vector<WallClock::time_point> starts;
  std::vector<Shown> shown;
  std::vector<WallClock::duration> asked;

 private:
  WallClock::duration late_;
  host::DisplayTiming timing_;
  WallClock::time_point woke_;
};

// The retrace each retrace wait of the program returns in.
std::vector<int64_t> retraces_waited(const std::function<void()>& program, host::Display* display) {
  std::vector<int64_t> retraces;
  host::RunOptions options;
  options.display = display;
  options.on_operation = [&](const host::Operation& operation) {
    if (operation.kind == host::OperationKind::retrace_start) retraces.push_back(static_cast<int64_t>(operation.retrace));
  };
  host::run_program(program, options);
  return retraces;
}

// A step: a 45 ms pause, then the next retrace. It ends 12 ms before the fourth retrace, so a
// clock that took a wake-up 20 ms late for the program's time would see the fifth, while the
// program's own work, however slowly a busy machine runs it, stays well within the margin.
void fade_steps() {
  for (int step = 0; step < 8; ++step) {
    delay_ms(45);
    wait_retrace_start();
  }
  exit_program(0);
}

TEST(LiveClock, LateWakeUpsLeaveTheProgramOnTheHeadlessTimeline) {
  const std::vector<int64_t> headless = retraces_waited(fade_steps, nullptr);
  ASSERT_EQ(headless, (std::vector<int64_t>{4, 8, 12, 16, 20, 24, 28, 32}));
  LateDisplay display(20ms, false);
  EXPECT_EQ(retraces_waited(fade_steps, &display), headless);
}

// Work of 40 ms (the wall clock's, as a slow PC's) between two retrace waits.
void slow_work() {
  wait_retrace_start();
  const WallClock::time_point until = WallClock::now() + 40ms;
  while (WallClock::now() < until) {
  }
  wait_retrace_start();
  exit_program(0);
}

TEST(LiveClock, TheProgramsOwnWorkStillTakesItsTime) {
  // It costs the program the retraces it spans.
  LateDisplay display(0ms, false);
  const std::vector<int64_t> retraces = retraces_waited(slow_work, &display);
  ASSERT_EQ(retraces.size(), 2u);
  EXPECT_EQ(retraces[0], 1);
  EXPECT_GE(retraces[1], 4);
}

TEST(LiveClock, ADisplayCanKeepTheProgramsWorkOffItsClock) {
  // The browser page's way: the same work costs nothing, as headless.
  LateDisplay display(0ms, false, false);
  EXPECT_EQ(retraces_waited(slow_work, &display), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(retraces_waited(slow_work, nullptr), (std::vector<int64_t>{1, 2}));
}

TEST(LiveClock, PicturesAreShownNoEarlierThanTheirRetrace) {
  LateDisplay display(0ms, false);
  retraces_waited(
      [] {
        delay_ms(100);
        exit_program(0);
      },
      &display);
  ASSERT_EQ(display.starts.size(), 1u);
  ASSERT_FALSE(display.shown.empty());
  for (const LateDisplay::Shown& shown : display.shown)
    EXPECT_GE(shown.at, display.starts[0] + std::chrono::nanoseconds(host::retrace_start_ns(shown.retrace)));
}

TEST(LiveClock, ADeadlineCloserThanTheDisplaysShortestWaitIsMetNotWaitedFor) {
  // Right Ctrl going down at 20 ms is two bytes, E0 at 20 ms and its code at 21 ms: once the
  // first is met on the wall, the second is due less than a millisecond later, a wait a
  // display with whole-millisecond timers cannot sleep and must not be asked for (it could
  // only spin). The machine takes the byte then and there.
  LateDisplay display(0ms, false, false, 1ms);
  host::RunOptions options;
  options.display = &display;
  options.settings.keys = {{20'000'000, {host::keys::right_ctrl, true}}};
  uint8_t port = 0;
  host::run_program(
      [&port] {
        delay_ms(30);
        port = read_scan_code();
        exit_program(0);
      },
      options);
  ASSERT_FALSE(display.asked.empty());
  for (WallClock::duration wait : display.asked)
    EXPECT_GT(wait, 1ms) << std::chrono::duration<double, std::milli>(wait).count() << " ms";
  // The program's timeline is the headless one all the same: the code followed E0.
  EXPECT_EQ(port, host::keys::right_ctrl.make);
}

TEST(LiveClock, ALimitEndsALiveRunOnlyWhenTheDisplayKeepsIt) {
  const auto run = [](bool keeps_limit) {
    LateDisplay display(0ms, keeps_limit);
    host::RunOptions options;
    options.display = &display;
    options.settings.limit_ns = 50'000'000;
    return host::run_program([] { delay_ms(150); }, options);
  };
  const host::RunResult kept = run(true);
  EXPECT_EQ(kept.exit_code, 124);
  EXPECT_EQ(kept.message, "ZENDOK_LIMIT: stopped after 0.05 s of intro time");
  const host::RunResult ignored = run(false);
  EXPECT_EQ(ignored.exit_code, 0);
  EXPECT_GE(ignored.time_ns, 150'000'000u);
}

}  // namespace
