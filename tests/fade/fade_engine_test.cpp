// The fade engine on the probe edition, in virtual time: start-up, the fade steps and their
// palette, the pace, the message writes, the key check and the ways out.

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "fade_run.hpp"
#include "host/pc/retrace_timing.hpp"
#include "probe_edition.hpp"

namespace {

using fade_test::FadeRun;
using fade_test::probe_column;
using fade_test::probe_edition;
using fade_test::probe_row;
using fade_test::run_fade;

using fade_test::ms;
// A fade visits the levels 1 to 63 once each, downwards or upwards; level 0 is not a step.
constexpr int steps_per_fade = 63;
constexpr int steps_per_cycle = 2 * steps_per_fade;

// When the pause after step `step` (counted from 1 over the whole run) ends: step k waits
// for retrace 1 + 4 (k - 1), then 50 ms.
uint64_t end_of_step(int step) { return host::retrace_start_ns(1 + 4ull * (step - 1)) + 50 * ms; }

std::vector<int64_t> arguments(const host::Operation& operation) { return operation.arguments; }
// The argument order of a recorded "dac" operation: the entry first, then red, green and blue in
// the DAC's 0 to 63 range.
std::vector<int64_t> dac(int index, int red, int green, int blue) { return {index, red, green, blue}; }

bool same_page(const uint8_t* a, const uint8_t* b) { return memcmp(a, b, text_page_bytes) == 0; }

// Order matters here: the mode set comes first because it resets the screen, and the picture is
// copied last, once entries 5, 6 and 7 hold their colours.
TEST(FadeEngine, StartsWithTheModeSetTheFixedEntriesAndThePicture) {
  FadeRun run = run_fade(probe_edition(), {.keys = "1s:space"});
  ASSERT_EQ(run.result.exit_code, 0);
  std::vector<std::string> names;
  // Stopping at the first retrace_start keeps the operations of the fade steps out of the list.
  for (const host::Operation& operation : run.operations) {
    if (strcmp(operation.name(), "retrace_start") == 0) break;
    names.push_back(operation.name());
  }
  ASSERT_EQ(names, (std::vector<std::string>{"mode", "dac", "dac", "dac", "text_copy"}));
  EXPECT_EQ(arguments(run.operations[0]), std::vector<int64_t>{text_mode_80x25});
  EXPECT_EQ(arguments(run.operations[1]), dac(5, 0, 0, 42));
  EXPECT_EQ(arguments(run.operations[2]), dac(6, 0, 0, 0));
  EXPECT_EQ(arguments(run.operations[3]), dac(7, 21, 21, 63));
  EXPECT_TRUE(same_page(run.page_at_first_step.data(), probe_edition().image.bytes));
}

// The exact list of names fixes both the order and the number of operations, so an extra write
// inside a step fails the test as surely as a missing one.
TEST(FadeEngine, EveryStepWaitsHidesTheCursorWritesEntries7120AndPauses) {
  FadeRun run = run_fade(probe_edition(), {.keys = "1s:space"});
  ASSERT_EQ(run.result.exit_code, 0);
  ASSERT_EQ(run.steps.size(), size_t(steps_per_cycle));
  for (const fade_test::Step& step : run.steps) {
    SCOPED_TRACE("step at retrace " + std::to_string(step.retrace));
    std::vector<std::string> names;
    for (const host::Operation& operation : step.writes) names.push_back(operation.name());
    ASSERT_EQ(names, (std::vector<std::string>{"retrace_start", "cursor_shape", "dac", "dac", "dac", "dac", "delay"}));
    // A cursor shape whose start line lies after its end line shows no cursor.
    EXPECT_EQ(arguments(step.writes[1]), (std::vector<int64_t>{1, 0}));
    // Only the entry numbers are checked for 7, 1 and 2; their colours have a test of their own
    // below. Entry 0 must match the backdrop sampled when the step's retrace was recorded.
    EXPECT_EQ(step.writes[2].arguments[0], 7);
    EXPECT_EQ(step.writes[3].arguments[0], 1);
    EXPECT_EQ(step.writes[4].arguments[0], 2);
    EXPECT_EQ(arguments(step.writes[5]), dac(0, step.backdrop[0], step.backdrop[1], step.backdrop[2]));
    EXPECT_EQ(arguments(step.writes[6]), std::vector<int64_t>{50});
  }
}

struct PaletteCase {
  int level;
  std::vector<int64_t> entry7, entry1, entry2;
};

// The third is a whole-number division: level 62 gives 20 and level 59 gives 19, while levels 2
// and 1 give 0. Entry 7 takes the full level as its blue and the third as red and green; entry 1
// uses the third as blue, entry 2 as green.
TEST(FadeEngine, FadePaletteAtEachLevelUsesAThirdOfTheLevel) {
  const PaletteCase cases[] = {
      {63, dac(7, 21, 21, 63), dac(1, 0, 0, 21), dac(2, 0, 21, 0)},
      {62, dac(7, 20, 20, 62), dac(1, 0, 0, 20), dac(2, 0, 20, 0)},
      {60, dac(7, 20, 20, 60), dac(1, 0, 0, 20), dac(2, 0, 20, 0)},
      {59, dac(7, 19, 19, 59), dac(1, 0, 0, 19), dac(2, 0, 19, 0)},
      {3, dac(7, 1, 1, 3), dac(1, 0, 0, 1), dac(2, 0, 1, 0)},
      {2, dac(7, 0, 0, 2), dac(1, 0, 0, 0), dac(2, 0, 0, 0)},
      {1, dac(7, 0, 0, 1), dac(1, 0, 0, 0), dac(2, 0, 0, 0)},
  };
  FadeRun run = run_fade(probe_edition(), {.keys = "1s:space"});
  ASSERT_EQ(run.result.exit_code, 0);
  for (const PaletteCase& c : cases) {
    // Counting the matches keeps the loop from passing when a level is never reached.
    int seen = 0;
    for (const fade_test::Step& step : run.steps) {
      if (step.level != c.level) continue;
      ++seen;
      EXPECT_EQ(arguments(step.writes[2]), c.entry7) << "level " << c.level;
      EXPECT_EQ(arguments(step.writes[3]), c.entry1) << "level " << c.level;
      EXPECT_EQ(arguments(step.writes[4]), c.entry2) << "level " << c.level;
    }
    EXPECT_EQ(seen, 2) << "level " << c.level << " once in the fade-out, once in the fade-in";
  }
}

// The key at 8 s comes after the first cycle's check, near 7.2 s, so the run lasts two cycles, or
// 252 steps. The second is needed to see the backdrop fade down, because in the first fade-out it
// is dark from the start.
TEST(FadeEngine, LevelAndBackdropFollowTheirCourseOverTwoCycles) {
  FadeRun run = run_fade(probe_edition(), {.keys = "8s:space"});
  ASSERT_EQ(run.result.exit_code, 0);
  ASSERT_EQ(run.steps.size(), size_t(2 * steps_per_cycle));
  for (size_t i = 0; i < run.steps.size(); ++i) {
    const fade_test::Step& step = run.steps[i];
    const int fade = int(i) / steps_per_fade;  // 0 out, 1 in, 2 out, 3 in
    const int k = int(i) % steps_per_fade + 1;   // step within its fade
    const bool fading_in = fade % 2 == 1;
    // Step 1 of a fade-out is at level 63 and step 63 at level 1; a fade-in runs the same levels
    // upwards, so level 1 comes twice in a row where they meet.
    const int level = fading_in ? k : 64 - k;
    int backdrop = 0;
    // The backdrop moves by 3 a step and so gets from 0 to 63 in 21 steps, then holds. The same
    // pace downwards makes it dark after 21 steps of the third fade, two thirds of the way before
    // that fade ends.
    if (fading_in) backdrop = std::min(3 * k, 63);
    if (fade == 2) backdrop = std::max(63 - 3 * k, 0);
    ASSERT_EQ(step.level, level) << "step " << i + 1;
    ASSERT_EQ(step.backdrop, (std::array<int, 3>{backdrop, backdrop, backdrop})) << "step " << i + 1;
  }
  // The turning points named for the course: full at level 21 of a fade-in, dark at level 43
  // of a fade-out that starts from full.
  EXPECT_EQ(run.steps[steps_per_fade + 20].backdrop[0], 63);
  // Index 63 + 19 is step 20 of the fade-in, where the backdrop is 3 * 20 = 60, one step short of
  // full.
  EXPECT_EQ(run.steps[steps_per_fade + 19].backdrop[0], 60);
  EXPECT_EQ(run.steps[2 * steps_per_fade + 20].level, 43);
  EXPECT_EQ(run.steps[2 * steps_per_fade + 20].backdrop[0], 0);
}

// Retraces of this mode come about 14.3 ms apart, so a 50 ms pause runs past three of them and the
// next step starts on the fourth. Step 63 waits for retrace 1 + 4 * 62 = 249 and its pause ends
// near 3.6 s; step 126 waits for retrace 501 and ends near 7.2 s.
TEST(FadeEngine, AStepLastsFourRetracesSoAFadeTakesAbout3_6Seconds) {
  FadeRun run = run_fade(probe_edition(), {.keys = "1s:space"});
  ASSERT_EQ(run.result.exit_code, 0);
  ASSERT_FALSE(run.steps.empty());
  EXPECT_EQ(run.steps[0].retrace, 1u);
  for (size_t i = 1; i < run.steps.size(); ++i) ASSERT_EQ(run.steps[i].retrace, run.steps[i - 1].retrace + 4) << i;
  ASSERT_EQ(run.messages.size(), 1u);
  // The times are compared exactly: the message write and the credits' mode set follow the last
  // pause with no virtual time in between.
  EXPECT_EQ(run.messages[0].time_ns, end_of_step(steps_per_fade));
  EXPECT_NEAR(double(run.messages[0].time_ns) / 1e9, 3.6, 0.01);
  EXPECT_EQ(run.credits_time_ns(), end_of_step(steps_per_cycle));
  EXPECT_NEAR(double(run.credits_time_ns()) / 1e9, 7.2, 0.01);
}

TEST(FadeEngine, FirstMessageComesAfterTheFirstFadeOutWhileTheLevelIsDarkest) {
  FadeRun run = run_fade(probe_edition(), {.keys = "1s:space"});
  ASSERT_EQ(run.result.exit_code, 0);
  size_t write = 0;
  int steps_before = 0;
  // The loop has no bound of its own and relies on the exit code checked above, since a run that
  // reached its credits has written a message. Each retrace_start passed on the way counts as one
  // step.
  while (strcmp(run.operations[write].name(), "write_line") != 0) {
    steps_before += strcmp(run.operations[write].name(), "retrace_start") == 0;
    ++write;
  }
  EXPECT_EQ(steps_before, steps_per_fade);
  // Guards the two look-backs below, which would wrap around on an unsigned index under 2.
  ASSERT_GE(write, 2u);
  EXPECT_STREQ(run.operations[write - 2].name(), "color");
  EXPECT_EQ(arguments(run.operations[write - 2]), std::vector<int64_t>{7});
  EXPECT_STREQ(run.operations[write - 1].name(), "cursor");
  EXPECT_EQ(arguments(run.operations[write - 1]), (std::vector<int64_t>{probe_column, probe_row}));

  const fade_test::MessageWrite& first = run.messages.at(0);
  EXPECT_EQ(first.text, "first message");
  EXPECT_EQ(first.slot, 1);
  // The message appears while the level is still 1, the last of the fade-out, and before the
  // backdrop has begun to rise.
  EXPECT_EQ(first.level, 1);
  EXPECT_EQ(first.backdrop, (std::array<int, 3>{0, 0, 0}));
}

struct KeyTimeCase {
  const char* keys;
  int cycles;  // before the credits
};

// The check comes at the end of a cycle, near 7.2 s and 14.4 s. A key at 100 ms or at 5 s is
// therefore found by the first check, while one at 7.25 s has just missed it and waits for the
// second.
TEST(FadeEngine, KeyIsLookedAtOnlyAfterAFadeInAndSlotOneAlwaysShowsFirst) {
  const KeyTimeCase cases[] = {
      {"0f:space", 1},      // before anything
      {"100ms:a", 1},       // early in the first fade-out
      {"5s:space", 1},      // in the first fade-in
      {"7.25s:space", 2},   // early in the second fade-out: about 7 s more
      {"14.3s:space", 2},   // late in the second fade-in
  };
  for (const KeyTimeCase& c : cases) {
    SCOPED_TRACE(c.keys);
    FadeRun run = run_fade(probe_edition(), {.keys = c.keys});
    ASSERT_EQ(run.result.exit_code, 0);
    ASSERT_EQ(run.messages.size(), size_t(c.cycles));
    EXPECT_EQ(run.messages[0].slot, 1);
    std::vector<int64_t> checks;
    // The first argument of key_pending is its answer: 1 with a keystroke waiting, 0 without.
    for (const host::Operation& check : run.named("key_pending")) checks.push_back(check.arguments[0]);
    // One check per cycle, each 0 but the last: two cycles give {0, 1}.
    std::vector<int64_t> expected(c.cycles, 0);
    expected.back() = 1;
    EXPECT_EQ(checks, expected);
    EXPECT_EQ(run.credits_time_ns(), end_of_step(c.cycles * steps_per_cycle));
  }
}

// Three keystrokes are waiting when the credits start near 7.2 s, and a fourth comes at 9 s. A
// single read that returns 'a' shows that the oldest is taken and that the others neither shorten
// nor prolong the credits.
TEST(FadeEngine, TheCreditsTakeExactlyOneKeystroke) {
  FadeRun run = run_fade(probe_edition(), {.keys = "1s:a,2s:b,3s:f1,9s:c"});
  ASSERT_EQ(run.result.exit_code, 0);
  std::vector<host::Operation> reads = run.named("read_key");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].arguments[0], 'a');
}

struct EndingKeyCase {
  const char* key;
  bool ends_cycle;
  int character;  // what read_key gives for it
};

// Function and arrow keys count as keystrokes although read_key gives 0 for them, so a result of 0
// must not be taken for "no key".
TEST(FadeEngine, AnyKeystrokeEndsTheCycleButShiftCtrlOrAltAloneDoesNot) {
  const EndingKeyCase cases[] = {
      {"a", true, 'a'},    {"enter", true, 13}, {"f1", true, 0},     {"up", true, 0},
      {"lshift", false, 0}, {"rctrl", false, 0}, {"lalt", false, 0},
  };
  for (const EndingKeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    // The limit of 11 s lies just after the second message, due near 10.8 s, and well before the
    // second key check. A modifier alone thus gives exactly two messages and one check that
    // answered 0.
    FadeRun run = run_fade(probe_edition(), {.keys = std::string("1s:") + c.key, .limit = "11s"});
    if (c.ends_cycle) {
      ASSERT_EQ(run.result.exit_code, 0);
      EXPECT_EQ(run.credits_time_ns(), end_of_step(steps_per_cycle));
      std::vector<host::Operation> reads = run.named("read_key");
      ASSERT_EQ(reads.size(), 1u);
      EXPECT_EQ(reads[0].arguments[0], c.character);
    } else {
      EXPECT_EQ(run.result.exit_code, 124);
      EXPECT_EQ(run.credits_time_ns(), 0u);
      EXPECT_EQ(run.messages.size(), 2u) << "the cycle goes on";
      ASSERT_EQ(run.named("key_pending").size(), 1u);
      EXPECT_EQ(run.named("key_pending")[0].arguments[0], 0);
    }
  }
}

// One run of seven cycles without a key, shared by the message tests.
class FadeMessages : public testing::Test {
 protected:
  // The suite makes the run once, before its first test, because seven cycles are a long run to
  // repeat. The tests read it through a const reference and so cannot disturb one another. The
  // seventh message is due near 46.8 s and the eighth near 54 s, so a limit of 51 s gives seven.
  static void SetUpTestSuite() {
    run_ = new FadeRun(run_fade(probe_edition(), {.limit = "51s"}));
  }
  static void TearDownTestSuite() {
    // The suite owns the run; clearing the pointer afterwards lets a repeated set-up start afresh.
    delete run_;
    run_ = nullptr;
  }
  static const FadeRun& run() { return *run_; }

  // The message row, from the message column on, for `count` columns.
  static std::string message_row(int write, int count) {
    // The at() call throws on a message that was never written, where plain indexing would read
    // past the end.
    return fade_test::row_text(run().messages.at(write).page.data(), probe_row, probe_column, count);
  }

 private:
  static FadeRun* run_;
};

FadeRun* FadeMessages::run_ = nullptr;

// The seventh write is what shows the wrap from slot 6 back to slot 1. Slot 2 appears with an
// empty text, so an empty slot still takes up its whole cycle and is not skipped.
TEST_F(FadeMessages, SlotsRunOneToSixThenOneAgain) {
  EXPECT_EQ(run().result.exit_code, 124);
  std::vector<int> slots;
  std::vector<std::string> texts;
  for (const fade_test::MessageWrite& write : run().messages) {
    slots.push_back(write.slot);
    texts.push_back(write.text);
  }
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 1}));
  EXPECT_EQ(texts, (std::vector<std::string>{"first message", "", "third", "fourth message", "fifth", "sixth",
                                             "first message"}));
}

// An empty text still ends its line, which moves the cursor to column 1 of the next row; the page
// itself stays as the first message left it.
TEST_F(FadeMessages, EmptySlotWritesNothingButMovesTheCursorBelowTheMessageRow) {
  ASSERT_GE(run().messages.size(), 2u);
  const fade_test::MessageWrite& empty = run().messages[1];
  EXPECT_TRUE(same_page(empty.page.data(), run().messages[0].page.data()));
  EXPECT_EQ(empty.cursor_column, 1);
  EXPECT_EQ(empty.cursor_row, probe_row + 1);
}

struct RowCase {
  const char* text;  // the message row from the message column, 14 columns
  int written;       // columns in the message colour from the message column on
};

// Texts pile up in the row. "third" covers five cells of "first message" and gives "third
// message"; "fourth message" is the first to reach the 14th cell. After it "fifth" leaves "h
// message" standing, and the returning "first message" keeps the last "e".
TEST_F(FadeMessages, MessageOverwritesOnlyItsOwnCellsInColour7) {
  ASSERT_GE(run().messages.size(), 7u);
  const uint8_t* image = probe_edition().image.bytes;
  // The 14th cell from the message column still belongs to the picture until slot 4 writes. It is
  // column 18 of row 3, cell 177, where the pattern holds 'A' + 177 % 26, a 'V'.
  const std::string picture_cell = fade_test::row_text(image, probe_row, probe_column + 13, 1);
  const RowCase cases[] = {
      {"first message", 13}, {"first message", 13}, {"third message", 13}, {"fourth message", 14},
      {"fifthh message", 14}, {"sixthh message", 14}, {"first messagee", 14},
  };
  for (int write = 0; write < 7; ++write) {
    SCOPED_TRACE("write " + std::to_string(write + 1));
    const RowCase& c = cases[write];
    EXPECT_EQ(message_row(write, 14), c.written == 13 ? c.text + picture_cell : std::string(c.text));
    const uint8_t* page = run().messages[write].page.data();
    for (int cell = 0; cell < 2000; ++cell) {
      const int column = cell % 80 + 1, row = cell / 80 + 1;
      // Inside the written stretch only the attribute is checked, as the characters were compared
      // above. Each cell outside it must equal the picture in both bytes.
      if (row == probe_row && column >= probe_column && column < probe_column + c.written) {
        ASSERT_EQ(page[2 * cell + 1], 0x07) << "column " << column;
      } else {
        ASSERT_EQ(page[2 * cell], image[2 * cell]) << "column " << column << " row " << row;
        ASSERT_EQ(page[2 * cell + 1], image[2 * cell + 1]) << "column " << column << " row " << row;
      }
    }
  }
}

struct BreakCase {
  const char* keys;
  bool credits_started;
};

// The break takes effect at a text output and not when the key is pressed. At 1 s it waits for the
// message write near 3.6 s. At 5 s that write is past, so the cycle runs out and the first credit
// line is the next output.
TEST(FadeEngine, CtrlBreakEndsWith255AtTheNextTextOutput) {
  const BreakCase cases[] = {
      {"1s:ctrl-break", false},  // in the fade-out: at the message write
      {"5s:ctrl-break", true},   // in the fade-in: a keystroke too, so at the first credit line
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.keys);
    FadeRun run = run_fade(probe_edition(), {.keys = c.keys});
    EXPECT_EQ(run.result.exit_code, 255);
    // Finds the recorded "break"; the operation before it is the output that acted on it. The two
    // assertions keep that look-back within the list.
    size_t acted = 0;
    while (acted < run.operations.size() && strcmp(run.operations[acted].name(), "break") != 0) ++acted;
    ASSERT_LT(acted, run.operations.size());
    ASSERT_GE(acted, 1u);
    const host::Operation& output = run.operations[acted - 1];
    EXPECT_STREQ(output.name(), "write_line");
    // The program ends before it reads a key, even when the break also served as the keystroke
    // that ended the cycle.
    EXPECT_TRUE(run.named("read_key").empty());
    const host::Adapter& screen = run.final_screen;
    if (c.credits_started) {
      EXPECT_EQ(output.text, "probe credits");
      EXPECT_NE(run.credits_time_ns(), 0u);
      // The first credit line stands complete in row 1, and the "^C" goes to the start of row 2.
      EXPECT_EQ(fade_test::row_text(screen.text_page, 2, 1, 3), "^C ");
    } else {
      EXPECT_EQ(output.text, "first message");
      EXPECT_EQ(run.credits_time_ns(), 0u);
      // The message is written in full and its line ended before the break acts, so "^C" lands in
      // column 1 of the row below. Entry 7 is still at level 1: a third of it is 0, which leaves
      // only blue 1.
      EXPECT_EQ(fade_test::row_text(screen.text_page, probe_row + 1, 1, 2), "^C");
      // The palette of that moment stays.
      EXPECT_EQ((std::array<int, 3>{screen.dac[7].red, screen.dac[7].green, screen.dac[7].blue}),
                (std::array<int, 3>{0, 0, 1}));
      EXPECT_EQ(fade_test::row_text(screen.text_page, probe_row, probe_column, 13), "first message");
    }
  }
}

}  // namespace
