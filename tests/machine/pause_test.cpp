// Pause on the headless machine: the program is held in the keyboard BIOS while the retraces
// go on, until a key that is not stored ends it.
#include <gtest/gtest.h>

#include <vector>

#include "console.hpp"
#include "host/pc/keys.hpp"
#include "host/pc/retrace_timing.hpp"
#include "run_helpers.hpp"
#include "vga.hpp"

namespace {

using host_test::at;
using host_test::ms;
namespace keys = host::keys;

// Polls the keyboard once a retrace and ends with the first key it reads.
void type_one_key() {
  for (;;) {
    wait_retrace_start();
    if (key_pending()) exit_program(read_key());
  }
}

TEST(Pause, HoldsTheProgramUntilAKeyThatIsNotStored) {
  // Pause's E1 1D 45 arrive a byte apart: the hold begins with the third.
  const uint64_t held_from = 1000 * ms + 2 * ms, ended_at = 3000 * ms;
  std::vector<host::Operation> operations;
  const host::RunResult result = host_test::run(
      type_one_key,
      {at(1000 * ms, keys::pause, true), at(1100 * ms, keys::pause, false), at(2000 * ms, keys::left_shift, true),
       at(2100 * ms, keys::left_shift, false), at(ended_at, keys::a, true), at(3100 * ms, keys::a, false),
       at(4000 * ms, keys::b, true), at(4100 * ms, keys::b, false)},
      [&](const host::Operation& operation) { operations.push_back(operation); });
  EXPECT_EQ(result.exit_code, 'b') << "a, which ended the pause, was not stored";

  size_t after = 0;
  while (after < operations.size() && operations[after].time_ns <= held_from) ++after;
  ASSERT_GT(after, 0u);
  ASSERT_LT(after, operations.size());
  EXPECT_GE(operations[after].time_ns, ended_at) << "the program ran while paused (Shift does not end it)";
  // It was waiting for a retrace: the first after the key, counted on through the pause.
  EXPECT_EQ(operations[after].kind, host::OperationKind::retrace_start);
  EXPECT_EQ(operations[after].retrace, host::retraces_begun_by(ended_at) + 1);
}

TEST(Pause, ALimitEndsAPauseThatNoKeyEnds) {
  host::RunOptions options;
  options.settings.keys = {at(100 * ms, keys::pause, true)};
  options.settings.limit_ns = 2000 * ms;
  const host::RunResult result = host::run_program(type_one_key, options);
  EXPECT_EQ(result.exit_code, 124);
  EXPECT_EQ(result.time_ns, 2000 * ms);
}

}  // namespace
