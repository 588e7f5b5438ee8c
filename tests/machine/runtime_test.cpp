/*
 * Runs small program bodies on the headless machine and checks what comes out: exit code, virtual
 * time, screen, DOS output and messages. Settings and scripted keys go in through the run options,
 * and the body calls the same console, video and memory functions as a program. Checks inside a
 * body read machine() while it runs; those after it read the RunResult and host::last_adapter(),
 * which holds the display as the run left it. A line "never shown" stands where the run must
 * already have ended.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "console.hpp"
#include "cycle_keys.hpp"
#include "host/pc/keys.hpp"
#include "host/machine/private/machine.hpp"
#include "host/pc/retrace_timing.hpp"
#include "host/settings/key_script.hpp"
#include "program_memory.hpp"
#include "run_helpers.hpp"
#include "vga.hpp"

namespace {

using host::machine;
using host_test::at;
using host_test::ms;

constexpr host::Key a_key{0x1E, false};
constexpr host::Key left_ctrl{0x1D, false};

// Both keys go down at the same time t, so their order in the list matters: Ctrl has to be down
// when Pause arrives for the pair to be Break. Both are let go 50 ms later.
std::vector<host::ScriptedKey> ctrl_break_at(uint64_t t) {
  return {at(t, left_ctrl, true), at(t, host::keys::pause, true), at(t + 50 * ms, host::keys::pause, false),
          at(t + 50 * ms, left_ctrl, false)};
}

// Trailing blanks are cut so that a row compares equal to the text written on it; a row of blanks
// gives an empty string.
std::string screen_row(const host::Adapter& a, unsigned row) {
  std::string text;
  for (unsigned column = 0; column < 80; ++column) text += static_cast<char>(a.character_at(column, row));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(Runtime, GeneratorFromTheClockGivesTheKnownSequence) {
  host::RunOptions options;
  options.settings.time = host::TimeOfDay{12, 34, 56, 78};
  std::vector<int> values;
  host::run_program([&] {
    seed_random_from_clock();
    // The seed packs the clock with seconds in the high byte, then hundredths, hour and minute:
    // 12:34:56.78 gives the bytes 56, 78, 12, 34, which is 0x384E0C22 or 944639010.
    EXPECT_EQ(machine().seed, 944639010u);
    // The order matters, as each call takes the next number of the one sequence. The ranges
    // include the largest tried, 65535, and the edge cases 0 and 1, which both give 0.
    for (uint16_t range : {2, 2, 2, 100, 1000, 65535, 0, 1}) values.push_back(random_below(range));
  }, options);
  EXPECT_EQ(values, (std::vector<int>{1, 1, 1, 51, 644, 32506, 0, 0}));
}

TEST(Runtime, TimeOfDayAdvancesWithTheIntroClock) {
  host::RunOptions options;
  options.settings.time = host::TimeOfDay{23, 59, 59, 50};
  host::run_program([] {
    // Chosen to carry through every field: 59.50 s and 0.73 s make 60.23 s, so 23:59:59.50 becomes
    // 00:00:00.23.
    delay_ms(730);
    host::TimeOfDay t = machine().time_of_day();
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.hundredths, 23);
  }, options);
}

TEST(Runtime, DelayAdvancesTheClockByItsMilliseconds) {
  host::RunResult result = host_test::run([] {
    delay_ms(50);
    EXPECT_EQ(machine().now(), 50 * ms);
    // A code other than 0, which a body that simply returns would give, shows that the run ended
    // here.
    exit_program(7);
  });
  EXPECT_EQ(result.exit_code, 7);
}

TEST(Runtime, CtrlBreakActsAtTheNextTextOutputOnceShown) {
  host::RunResult result = host_test::run([] {
    // The keys arrive at 100 ms, inside this delay, and the break stays pending until text is
    // written.
    delay_ms(500);
    set_video_mode(0x03);  // not text output: nothing happens yet
    write_line("shown first");
    write_line("never shown");
  }, ctrl_break_at(100 * ms));
  EXPECT_EQ(result.exit_code, 255);
  const host::Adapter& a = host::last_adapter();
  EXPECT_EQ(screen_row(a, 0), "shown first");
  EXPECT_EQ(screen_row(a, 1), "^C");
  // The ^C ends its own line as well, which leaves the cursor on the row below it.
  EXPECT_EQ(a.cursor_row, 2);
}

TEST(Runtime, CtrlBreakEndsAWaitingReadKey) {
  host::RunResult result = host_test::run([] {
    read_key();
    write_line("never shown");
  }, ctrl_break_at(100 * ms));
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_EQ(screen_row(host::last_adapter(), 0), "^C");
}

// A held Ctrl-Break from the key script, as a program that reads port 60h all the time
// sees it: Ctrl's make code for at least a retrace, then E0 46 E0 C6 all at the press of
// Pause, and nothing more while both are held.
TEST(Runtime, ScriptedCtrlBreakHeldShowsThePcBytesAtThePress) {
  // The script has no release, so both keys stay down to the end of the run.
  std::vector<host::ScriptedKey> keys;
  std::string error;
  ASSERT_TRUE(host::parse_key_script("1s:ctrl-break:down", keys, error)) << error;
  std::vector<int> values;
  std::vector<uint64_t> times;
  host_test::run([&] {
    while (machine().now() < 3000 * ms) {
      const int value = read_scan_code();
      // Only changes are recorded, so the two E0 bytes show up separately because 46 lies between
      // them. The first value, 0x9C, is Enter's release, which the port shows before any key
      // arrives.
      if (values.empty() || values.back() != value) {
        values.push_back(value);
        times.push_back(machine().now());
      }
    }
  }, keys);
  EXPECT_EQ(values, (std::vector<int>{0x9C, 0x1D, 0xE0, 0x46, 0xE0, 0xC6}));
  ASSERT_EQ(times.size(), 6u);
  EXPECT_EQ(times[1], 1000 * ms);
  // The start of retrace 1 counted from time 0 is one full picture, about 14.27 ms, and serves
  // here as a length of time.
  EXPECT_GE(times[2] - times[1], host::retrace_start_ns(1)) << "Ctrl alone for at least a retrace";
  EXPECT_EQ(times[5] - times[2], 3 * host::keyboard_byte_ns) << "the four bytes back to back";
}

// The keys CONCHECK.COM reads on DOS give the same values here.
TEST(Runtime, ReadKeyGivesWhatTheDosBuildGives) {
  std::vector<host::ScriptedKey> keys;
  std::string error;
  ASSERT_TRUE(host::parse_key_script(test_support::typed_keys().script, keys, error)) << error;
  std::vector<int> read;
  host_test::run([&] {
    delay_ms(1000);
    // Exactly as many reads as expected values: one more would find no key and wait.
    for (size_t i = 0; i < test_support::typed_keys().read_key.size(); ++i) read.push_back(read_key());
  }, keys);
  EXPECT_EQ(read, test_support::typed_keys().read_key);
}

TEST(Runtime, FailedMemoryRequestEndsWithError203) {
  host::RunOptions options;
  // Less than the 64000 bytes asked for below, so the request must fail.
  options.memory_available = 60000;
  host::RunResult result = host::run_program([] {
    set_video_mode(0x13);
    set_dac_entry(0, 10, 20, 30);
    request_memory(64000);
    write_line("never shown");
  }, options);
  EXPECT_EQ(result.exit_code, 203);
  // The address may vary, so only its form is checked: four hexadecimal digits, a colon, four
  // more, then a full stop and the DOS line end.
  EXPECT_TRUE(std::regex_match(result.dos_output, std::regex("Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
      << result.dos_output;
  const host::Adapter& a = host::last_adapter();
  EXPECT_TRUE(a.graphics()) << "mode, palette and screen stay as they are";
  EXPECT_EQ(a.dac[0].green, 20);
}

TEST(Runtime, MemoryRequestGivesABlockOfItsSize) {
  host_test::run([] {
    MemoryBlock block = request_memory(64000);
    fill_memory(block, 0, 64000, 0);
    // Fills the last four bytes, 63996 to 63999. Reading 63995 as 0 and 63999 as 9 shows that the
    // fill starts at its offset and reaches the block's end.
    fill_memory(block, 63996, 4, 9);
    EXPECT_EQ(read_memory(block, 63995), 0);
    EXPECT_EQ(read_memory(block, 63999), 9);
  });
}

TEST(Runtime, TheLimitEndsAnEndlessRunWith124) {
  host::RunOptions options;
  options.settings.limit_ns = 2ull * 1'000'000'000;
  host::RunResult result = host::run_program([] {
    for (;;) wait_retrace_start();
  }, options);
  EXPECT_EQ(result.exit_code, 124);
  // The time is exactly the limit, not the retrace the body was waiting for.
  EXPECT_EQ(result.time_ns, 2ull * 1'000'000'000);
  EXPECT_NE(result.message.find("ZENDOK_LIMIT"), std::string::npos);
}

// An output that cannot be written: its run ends with exit code 2 whatever ended it, and
// the run's own line is kept beside the output's.
TEST(Runtime, ALostOutputIsExitCodeTwoWhateverEndedTheRun) {
  // Records nothing and fails at commit, so each run goes through to its ending before the output
  // is lost.
  class LostRecorder final : public host::Recorder {
    void record(const host::Adapter&, uint64_t, uint64_t) override {}
    bool commit(std::string& error) override {
      error = "ZENDOK_CAPTURE: cannot write \"run.gif\": No space left on device";
      return false;
    }
  };
  struct Case {
    const char* ending;
    std::function<void()> body;
    const char* message;  // the run's own line, if it has one
  };
  const Case cases[] = {
      {"the credits", [] { exit_program(0); }, ""},
      {"Ctrl-Break", [] { exit_program(255); }, ""},
      {"the limit", [] { for (;;) wait_retrace_start(); }, "ZENDOK_LIMIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    host::RunOptions options;
    // One second is reached only by the endless body; the other two exit at once.
    options.settings.limit_ns = 1'000'000'000;
    host::Outputs outputs;
    outputs.recorder = std::make_unique<LostRecorder>();
    host::RunResult result = host::run_program(c.body, options, outputs);
    EXPECT_EQ(result.exit_code, 2);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(result.message.rfind(c.message, 0), 0u) << result.message;
    ASSERT_EQ(result.output_errors.size(), 1u);
    EXPECT_EQ(result.output_errors[0].rfind("ZENDOK_CAPTURE", 0), 0u);
  }
}

// Release codes have bit 7 set, so the loop goes on while the port shows the initial 0x9C and
// stops at the make code 0x1E, at 1000 ms. A second has about 70 retraces, so the bound of 200
// allows a few reads for each but not a busy loop.
TEST(Runtime, PortPollingIdlesUntilSomethingChanges) {
  int reads = 0;
  host::RunResult result = host_test::run(
      [&] {
        while (read_scan_code() >= 0x80) ++reads;
        exit_program(0);
      },
      {at(1000 * ms, a_key, true), at(1100 * ms, a_key, false)});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_LT(reads, 200) << "a polling loop waits for events, it does not spin";
  EXPECT_EQ(result.time_ns, 1000 * ms);
}

// PROGRAM_STATE marks a variable that is set back to zero when a run starts, which plain globals
// in one test process would not be.
PROGRAM_STATE uint32_t run_count_without_clearing;

TEST(Runtime, ProgramStateIsClearedAtEveryStart) {
  // The first run leaves 42 behind, so the second fails its check unless the start clears it.
  for (int run = 0; run < 2; ++run) {
    host_test::run([] {
      EXPECT_EQ(run_count_without_clearing, 0u);
      run_count_without_clearing = 42;
    });
  }
}

}  // namespace
