// A key on a live display that the program could not follow as it happened: its press and
// release handed over together, as after the process was stopped through the whole press.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "console.hpp"
#include "host/machine/machine.hpp"
#include "host/pc/keys.hpp"
#include "vga.hpp"

namespace {

using host::WallClock;

// A live display whose poll at one retrace brings a whole tap of a key at once. It is polled
// at every retrace, shown or late.
class TapDisplay final : public host::Display {
 public:
  explicit TapDisplay(int tap_poll) : polls_left_(tap_poll) {}
  bool live() const override { return true; }
  void show(const host::Adapter&, const host::RgbPicture*, uint64_t, const host::PictureWatch&) override {}
  void wait_until(WallClock::time_point deadline, host::InputSink&) override {
    std::this_thread::sleep_until(deadline);
  }
  void poll(host::InputSink& sink) override {
    if (--polls_left_ != 0) return;
    sink.key({host::keys::space, true});
    sink.key({host::keys::space, false});
  }
  void finish(const host::Adapter&, int) override {}

 private:
  int polls_left_;
};

TEST(LiveKeys, AWholeTapHandedOverAtOnceIsSeenByAOnceAFrameLook) {
  TapDisplay display(5);
  host::RunOptions options;
  options.display = &display;
  std::vector<int64_t> seen;
  options.on_operation = [&](const host::Operation& operation) {
    if (operation.kind == host::OperationKind::port60) seen.push_back(operation.arguments[0]);
  };
  // The fire's loop: one look at the port a frame, until a key shows down, then until one
  // comes up; a second's frames at most.
  const host::RunResult result = host::run_program(
      [] {
        for (int frame = 0; frame < 70 && read_scan_code() >= 0x80; ++frame) wait_retrace_end();
        for (int frame = 0; frame < 70 && read_scan_code() < 0x80; ++frame) wait_retrace_end();
        exit_program(0);
      },
      options);
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[seen.size() - 2], 0x39) << "the program saw space go down";
  EXPECT_EQ(seen.back(), 0xB9) << "and then come up";
}

}  // namespace
