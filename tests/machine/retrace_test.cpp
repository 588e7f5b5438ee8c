#include <gtest/gtest.h>

#include "console.hpp"
#include "host/machine/private/machine.hpp"
#include "host/pc/retrace_timing.hpp"
#include "run_helpers.hpp"
#include "vga.hpp"

namespace {

using host::in_retrace;
using host::machine;
using host::retrace_end_ns;
using host::retrace_start_ns;

TEST(RetraceTiming, SeventyPicturesASecond) {
  EXPECT_EQ(retrace_start_ns(70086), 1000ull * 1'000'000'000);
  EXPECT_NEAR(static_cast<double>(retrace_start_ns(1)), 14268184.8, 1.0);
  EXPECT_FALSE(in_retrace(0));
  EXPECT_TRUE(in_retrace(retrace_start_ns(5)));
  EXPECT_TRUE(in_retrace(retrace_end_ns(5) - 1));
  EXPECT_FALSE(in_retrace(retrace_end_ns(5)));
  EXPECT_EQ(host::retraces_begun_by(retrace_start_ns(9) - 1), 8u);
  EXPECT_EQ(host::retraces_begun_by(retrace_start_ns(9)), 9u);
}

TEST(RetraceWaits, FollowTheTwoLoopsIncludingMidRetrace) {
  std::vector<uint64_t> times;
  host_test::run([&] {
    wait_retrace_start();  // from mid-picture: the start of retrace 1
    times.push_back(machine().now());
    wait_retrace_start();  // entered right at a start, inside the retrace: one picture later
    times.push_back(machine().now());
    machine().advance_to(retrace_start_ns(2) + host::retrace_length_ns / 2);
    wait_retrace_end();  // mid-retrace: the end of that same retrace
    times.push_back(machine().now());
    machine().advance_to(retrace_start_ns(3) + host::retrace_length_ns / 2);
    wait_retrace_start();  // mid-retrace: the start of the following one
    times.push_back(machine().now());
    wait_retrace_end();  // right at a start: the end of that retrace
    times.push_back(machine().now());
    exit_program(0);
  });
  ASSERT_EQ(times.size(), 5u);
  EXPECT_EQ(times[0], retrace_start_ns(1));
  EXPECT_EQ(times[1], retrace_start_ns(2));
  EXPECT_EQ(times[2], retrace_end_ns(2));
  EXPECT_EQ(times[3], retrace_start_ns(4));
  EXPECT_EQ(times[4], retrace_end_ns(4));
}

TEST(RetraceWaits, RetracesKeepComingWhileNothingIsDrawn) {
  host::RunOptions options;
  uint64_t seen = 0;
  options.on_retrace = [&](const host::Adapter&, uint64_t retrace) { seen = retrace; };
  host::RunResult result = host::run_program([] { delay_ms(1000); }, options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(seen, 70u);
  EXPECT_EQ(result.retraces, 70u);
}

}  // namespace
