// A built program run as a process with its settings in the environment: bad settings stop it
// before anything runs, good ones give a reproducible run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as the program wrote them, so two traces can be compared exactly. A
// file that cannot be opened gives an empty string, not an error, so callers need a check of their
// own that something was read.
std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program with exactly these variables (and PATH), standard input from /dev/null.
test_support::Finished run(std::vector<std::string> variables) {
  // The list is taken by value, so adding PATH here leaves the caller's own list as it was.
  variables.push_back("PATH=/usr/bin:/bin");
  return test_support::run({.arguments = {ZENDOK_PROGRAM}, .environment = variables, .only_this_environment = true});
}

// Runs a program with arguments, otherwise as run() does.
test_support::Finished run_with(const char* program, const std::vector<std::string>& arguments,
                                std::vector<std::string> variables) {
  variables.push_back("PATH=/usr/bin:/bin");
  // The program's path goes first, as argv[0], and each argument stays a word of its own. An empty
  // argument is therefore still passed on, which the {""} case below relies on.
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return test_support::run({.arguments = words, .environment = variables, .only_this_environment = true});
}

// Gives each test a scratch folder named after the process and the test, so tests run side by side
// in separate processes do not share files. Captures and traces go to its subfolder `out`, which
// starts empty: a test can then prove that a refused run created nothing by finding it still
// empty.
class Environment : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::temp_directory_path() / ("launch_test_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would spoil the checks for emptiness.
    // Removing one that does not exist is no error.
    fs::remove_all(scratch_);
    fs::create_directories(scratch_ / "out");
  }
  void TearDown() override { fs::remove_all(scratch_); }
  // Only builds the name and creates nothing, so path("missing/run.gif") lies in a folder that
  // does not exist.
  std::string path(const char* name) const { return (scratch_ / "out" / name).string(); }
  fs::path scratch_;
};

TEST_F(Environment, BadSettingsGiveOneLineAndExitTwoBeforeAnythingIsWritten) {
  // Good values for both output files. They accompany a bad setting, so an output opened before
  // all the settings were checked would show up in `out`.
  const std::string capture = "ZENDOK_CAPTURE=" + path("run.gif"), trace = "ZENDOK_TRACE=" + path("run.trace");
  struct Case {
    std::string setting;
    // What the error must begin with: mostly just the variable's name, but for ZENDOK_DISPLY the
    // whole line with its newline.
    const char* named;
  };
  const Case cases[] = {
      {"ZENDOK_DISPLAY=screen", "ZENDOK_DISPLAY"},
      {"ZENDOK_KEYS=1s:space,2q:enter", "ZENDOK_KEYS"},
      {"ZENDOK_KEYS=1s:nokey", "ZENDOK_KEYS"},
      {"ZENDOK_TIME=24:00", "ZENDOK_TIME"},
      {"ZENDOK_LIMIT=ten", "ZENDOK_LIMIT"},
      {"ZENDOK_CAPTURE=" + path("missing/run.gif"), "ZENDOK_CAPTURE"},
      {"ZENDOK_CAPTURE=" + path("run.jpeg"), "ZENDOK_CAPTURE"},
      {"ZENDOK_TRACE=" + path("missing/run.trace"), "ZENDOK_TRACE"},
      {"ZENDOK_TRACE=" + scratch_.string(), "ZENDOK_TRACE"},  // a folder, found out before the run
      // A misspelt setting would be ignored: refused before the ones spelt right are looked at.
      {"ZENDOK_TERMINAL=sixel", "ZENDOK_TERMINAL"},
      {"ZENDOK_DISPLY=window", "ZENDOK_DISPLY is unknown (use ZENDOK_DISPLAY, ZENDOK_TERMINAL, ZENDOK_KEYS, ZENDOK_TIME, "
                               "ZENDOK_CAPTURE, ZENDOK_TRACE or ZENDOK_LIMIT)\n"},
      // Bytes that break lines in some viewers, and a hundred kilobytes of them (near the most one variable can hold).
      {"ZENDOK_KEYS=1s:\xe2\x80\xa8" + std::string(100'000, '\x85'), "ZENDOK_KEYS"},
      {"ZENDOK_CAPTURE=" + path("missing/") + std::string(100'000, '\n') + ".gif", "ZENDOK_CAPTURE"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> variables = {c.setting};
    // rfind(name, 0) can match only at position 0, so it asks whether the setting begins with that
    // name. Each variable the case does not set itself gets a good value, which leaves the bad one
    // as the only reason to stop: a ZENDOK_KEYS case gets the display, capture and trace, a
    // ZENDOK_CAPTURE case only the display and trace. ZENDOK_DISPLY does not match ZENDOK_DISPLAY,
    // so it runs with a valid display too.
    if (c.setting.rfind("ZENDOK_DISPLAY", 0) != 0) variables.push_back("ZENDOK_DISPLAY=headless");
    if (c.setting.rfind("ZENDOK_CAPTURE", 0) != 0) variables.push_back(capture);
    if (c.setting.rfind("ZENDOK_TRACE", 0) != 0) variables.push_back(trace);
    test_support::Finished outcome = run(variables);
    EXPECT_EQ(outcome.exit_code, 2) << c.setting;
    EXPECT_EQ(outcome.errors.rfind(c.named, 0), 0u) << c.setting << ": " << outcome.errors;
    // One newline in all, even for the path holding 100,000 of them: the message may not repeat a
    // value's line breaks as they are.
    EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
    // The final newline is left out of the range; everything before it must be printable ASCII. A
    // byte such as 0x85 fails whether char is signed (it is negative, below 0x20) or unsigned (it
    // is above 0x7E).
    EXPECT_TRUE(std::all_of(outcome.errors.begin(), outcome.errors.end() - 1,
                            [](char b) { return b >= 0x20 && b < 0x7F; }))
        << outcome.errors;
    // The 100,000-byte values must be shortened in the message, not quoted whole.
    EXPECT_LT(outcome.errors.size(), 1000u) << outcome.errors;
    EXPECT_TRUE(outcome.output.empty()) << c.setting;
    EXPECT_TRUE(fs::is_empty(scratch_ / "out")) << c.setting << ": nothing may be left behind";
  }
}

TEST_F(Environment, WithoutAWindowOrATerminalTheDisplayMustBeChosen) {
  // No DISPLAY is passed on and standard input is no terminal, so the program has nothing to
  // choose a display from.
  test_support::Finished outcome = run({"ZENDOK_TRACE=" + path("run.trace")});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.errors.rfind("ZENDOK_DISPLAY", 0), 0u) << outcome.errors;
  EXPECT_TRUE(fs::is_empty(scratch_ / "out"));
}

TEST_F(Environment, HeadlessRunsAreTheSameEveryTimeAndTraceEveryOperation) {
  std::string traces[2];
  // Clock time and key presses are both fixed by the settings, so nothing should differ between
  // the two runs. The trace is deleted after each, so the second cannot be read from the first
  // one's file.
  for (std::string& trace : traces) {
    test_support::Finished outcome = run({"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=12:34:56.78", "ZENDOK_KEYS=2s:space",
                           "ZENDOK_TRACE=" + path("run.trace")});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.errors;
    trace = read_all(path("run.trace"));
    fs::remove(path("run.trace"));
  }
  EXPECT_EQ(traces[0], traces[1]);
  std::istringstream lines(traces[0]);
  std::string line, last;
  // Two numbers, an operation's name, then optionally a space and its details. regex_match must
  // cover the whole line, so "12 345 exit 0" passes, while a line cut off after its numbers does
  // not.
  const std::regex format(R"(\d+ \d+ [a-z_0-9]+( .*)?)");
  size_t count = 0;
  while (std::getline(lines, line)) {
    EXPECT_TRUE(std::regex_match(line, format)) << line;
    last = line;
    ++count;
  }
  // Two empty traces would also be equal; this shows that the comparison above had something to
  // compare.
  EXPECT_GT(count, 100u);
  EXPECT_NE(last.find(" exit 0"), std::string::npos) << last;
}

TEST_F(Environment, TheLimitEndsARunWithExitCode124) {
  // No key is scripted here, so the limit has to end the run. Its code, 124, differs from the 2 of
  // a refused setting, though both put one line on standard error that begins with the variable's
  // name.
  test_support::Finished outcome = run({"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=12:00", "ZENDOK_LIMIT=90f"});
  EXPECT_EQ(outcome.exit_code, 124);
  EXPECT_EQ(outcome.errors.rfind("ZENDOK_LIMIT", 0), 0u) << outcome.errors;
  EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
}

// The intros take no options, but say so, and refuse anything else before the intro starts
// (with a display chosen, so that a run would otherwise begin).
TEST_F(Environment, HelpAndVersionAnswerAndAnythingElseIsRefused) {
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    int exit_code;
    std::vector<const char*> out;  // pieces standard output holds; none: it is empty
  };
  // --help and --version are each accepted alone but refused together, and an empty argument
  // counts as an unexpected one.
  const Case cases[] = {
      {ZENDOK_PROGRAM, {"--help"}, 0, {"zendok 1.0.0: a 320 x 200 fire", "usage: zendok [--help | --version]",
                                       "Any key going down", "ZENDOK_DISPLAY", "ZENDOK_TERMINAL", "ZENDOK_KEYS", "ZENDOK_TIME",
                                       "ZENDOK_CAPTURE", "ZENDOK_TRACE", "ZENDOK_LIMIT", "Exit codes: 0", "255", "203",
                                       "The pack's other intros: lumora and vusk"}},
      {LUMORA_PROGRAM, {"--help"}, 0, {"lumora 1.0.0: a text-mode palette fade", "up to about 7 s", "ZENDOK_KEYS",
                                       "The pack's other intros: vusk and zendok"}},
      {VUSK_PROGRAM, {"--help"}, 0, {"vusk 1.0.0: a text-mode palette fade", "The pack's other intros: lumora and zendok"}},
      {ZENDOK_PROGRAM, {"--version"}, 0, {"zendok 1.0.0\n"}},
      {LUMORA_PROGRAM, {"--version"}, 0, {"lumora 1.0.0\n"}},
      {ZENDOK_PROGRAM, {"--fast"}, 2, {}},
      {ZENDOK_PROGRAM, {"frames.gif"}, 2, {}},
      {ZENDOK_PROGRAM, {"--help", "--version"}, 2, {}},
      {LUMORA_PROGRAM, {""}, 2, {}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.program) + (c.arguments.empty() ? "" : " " + c.arguments[0]);
    // Should an argument be let through and the intro start, the limit stops it after 1 s with
    // code 124, which matches no case, so the test fails without waiting for a key.
    test_support::Finished outcome =
        run_with(c.program, c.arguments, {"ZENDOK_DISPLAY=headless", "ZENDOK_LIMIT=1s"});
    EXPECT_EQ(outcome.exit_code, c.exit_code) << what << ": " << outcome.errors;
    // An empty `out` marks a refusal: nothing on standard output and one line on standard error.
    // An answer is the reverse, with standard error empty.
    if (c.out.empty()) {
      EXPECT_TRUE(outcome.output.empty()) << what << ": " << outcome.output;
      EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << what << ": " << outcome.errors;
      EXPECT_NE(outcome.errors.find("unexpected argument"), std::string::npos) << what << ": " << outcome.errors;
    } else {
      EXPECT_TRUE(outcome.errors.empty()) << what << ": " << outcome.errors;
      // The first piece must open the output; the others may stand anywhere in it.
      EXPECT_EQ(outcome.output.rfind(c.out[0], 0), 0u) << what << ": " << outcome.output;
      for (const char* piece : c.out) EXPECT_NE(outcome.output.find(piece), std::string::npos) << what << ": " << piece;
    }
  }
}

// The screensaver's arguments are checked as strictly, before any display is looked for:
// each wrong one is one line, exit code 2 and nothing run. DISPLAY points nowhere, so
// anything that went on to draw would fail differently.
TEST_F(Environment, ScreensaverArgumentsAreCheckedBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> variables;
    const char* says;  // a piece of the line
  };
  // The numbers probe the edges: zero, a prefix without digits, a negative, and 0x100000000, one
  // more than 32 bits hold. Cases that begin with a valid --root show that checking goes on past
  // it, and "-root" after "--root" counts as the same option given twice. In the last case the
  // arguments are good, so the run gets as far as DISPLAY, where an empty value is reported as
  // unset.
  const Case cases[] = {
      {{"--window-id"}, {}, "--window-id needs the number of a window"},
      {{"--window-id", "zz"}, {}, "--window-id \"zz\": not the number of a window"},
      {{"--window-id", "0"}, {}, "not the number of a window"},
      {{"--window-id", "0x"}, {}, "not the number of a window"},
      {{"--window-id", "0x100000000"}, {}, "not the number of a window"},
      {{"--window-id", "-5"}, {}, "not the number of a window"},
      {{"--root", "--window-id"}, {}, "--window-id needs the number of a window"},
      {{"--root", "--window-id", "zz"}, {}, "--window-id \"zz\": not the number of a window"},
      {{"--window-id", "12", "--window-id", "13"}, {}, "--window-id given twice"},
      {{"--root", "-root"}, {}, "-root given twice"},
      {{"--root", "--window-id", "12", "--fast"}, {}, "unexpected argument \"--fast\""},
      {{"--root", "--fullscreen"}, {}, "--fullscreen does not go with a screensaver's window"},
      {{"--window-id", "12", "--keep-last-screen"}, {}, "--keep-last-screen does not go with a screensaver's window"},
      {{"--fullscreen", "--fullscreen"}, {}, "--fullscreen given twice"},
      {{"--root"}, {"XSCREENSAVER_WINDOW=0x12g"}, "XSCREENSAVER_WINDOW=\"0x12g\": not the number of a window"},
      {{"-root"}, {"ZENDOK_DISPLAY=terminal"}, "ZENDOK_DISPLAY=terminal does not go with it"},
      {{"--root"}, {"ZENDOK_DISPLAY=headless"}, "ZENDOK_DISPLAY=headless does not go with it"},
      {{"--root"}, {"ZENDOK_KEYS=1s:nokey"}, "ZENDOK_KEYS"},
      {{"--window-id", "0x400001"}, {"DISPLAY="}, "DISPLAY is unset"},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& argument : c.arguments) what += " " + argument;
    std::vector<std::string> variables = c.variables;
    // The match is at the start of the entry, so ZENDOK_DISPLAY=terminal does not count as
    // DISPLAY. Only the case that sets DISPLAY itself keeps its own value.
    const auto names_display = [](const std::string& v) { return v.rfind("DISPLAY=", 0) == 0; };
    if (std::none_of(variables.begin(), variables.end(), names_display)) variables.push_back("DISPLAY=:9999");
    test_support::Finished outcome = run_with(ZENDOK_PROGRAM, c.arguments, variables);
    EXPECT_EQ(outcome.exit_code, 2) << what << ": " << outcome.errors;
    EXPECT_TRUE(outcome.output.empty()) << what << ": " << outcome.output;
    EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << what << ": " << outcome.errors;
    // Exit code 2 is common to all these refusals, so the text is what proves that the intended
    // check stopped the run.
    EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << what << ": " << outcome.errors;
  }
}

}  // namespace
