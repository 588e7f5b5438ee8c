// A built program run as a process with its settings in the environment: bad settings stop it
// before anything runs, good ones give a reproducible run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Starts a program as a child process with a hand-built environment and checks its exit code, its
// two output streams and the files it leaves. Each test passes its settings to run(), which forks,
// waits for the child and returns an Outcome. The fixture gives each test its own scratch folder:
// the captured streams go in its top level, while files the program is told to write go in the
// "out" folder below. That split lets a test check that "out" is empty without seeing the captured
// streams.
struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

// A file that can't be opened reads as an empty string, not as an error.
std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program with exactly these variables (and PATH), standard input from /dev/null.
Outcome run(const std::vector<std::string>& variables, const fs::path& scratch) {
  fs::path out = scratch / "stdout", err = scratch / "stderr";
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    // The pointers in envp point into these strings, so every string must be added before the
    // first pointer is taken: a later push_back could move them.
    std::vector<std::string> environment = variables;
    environment.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> envp;
    for (std::string& v : environment) envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(ZENDOK_PROGRAM), nullptr};
    execve(ZENDOK_PROGRAM, argv, envp.data());
    // Reached only if execve fails. _exit skips the exit handlers and stream flushing that the
    // child inherited from the test process.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Outcome outcome;
  // A child killed by a signal gives 128 plus its number, so signal 11 reads as 139 and can't pass
  // for an expected 0, 2 or 124.
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.out = read_all(out);
  outcome.err = read_all(err);
  fs::remove(out);
  fs::remove(err);
  return outcome;
}

class Environment : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's folders.
    scratch_ = fs::temp_directory_path() / ("environment_test_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch_);
    fs::create_directories(scratch_ / "out");
  }
  void TearDown() override { fs::remove_all(scratch_); }
  std::string path(const char* name) const { return (scratch_ / "out" / name).string(); }
  fs::path scratch_;
};

TEST_F(Environment, BadSettingsGiveOneLineAndExitTwoBeforeAnythingIsWritten) {
  const std::string capture = "ZENDOK_CAPTURE=" + path("run.gif"), trace = "ZENDOK_TRACE=" + path("run.trace");
  struct Case {
    std::string setting;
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
  };
  for (const Case& c : cases) {
    std::vector<std::string> variables = {c.setting};
    // rfind(name, 0) == 0 means "starts with". Each variable is added only if the case doesn't set
    // it itself, so ZENDOK_KEYS=1s:nokey runs with a good display, capture and trace, and the bad
    // setting is the only one to complain about.
    if (c.setting.rfind("ZENDOK_DISPLAY", 0) != 0) variables.push_back("ZENDOK_DISPLAY=headless");
    if (c.setting.rfind("ZENDOK_CAPTURE", 0) != 0) variables.push_back(capture);
    if (c.setting.rfind("ZENDOK_TRACE", 0) != 0) variables.push_back(trace);
    Outcome outcome = run(variables, scratch_);
    EXPECT_EQ(outcome.exit_code, 2) << c.setting;
    EXPECT_EQ(outcome.err.rfind(c.named, 0), 0u) << c.setting << ": " << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << c.setting;
    EXPECT_TRUE(fs::is_empty(scratch_ / "out")) << c.setting << ": nothing may be left behind";
  }
}

TEST_F(Environment, WithoutAWindowOrATerminalTheDisplayMustBeChosen) {
  Outcome outcome = run({"ZENDOK_TRACE=" + path("run.trace")}, scratch_);
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.err.rfind("ZENDOK_DISPLAY", 0), 0u) << outcome.err;
  EXPECT_TRUE(fs::is_empty(scratch_ / "out"));
}

TEST_F(Environment, HeadlessRunsAreTheSameEveryTimeAndTraceEveryOperation) {
  std::string traces[2];
  for (std::string& trace : traces) {
    Outcome outcome = run({"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=12:34:56.78", "ZENDOK_KEYS=2s:space",
                           "ZENDOK_TRACE=" + path("run.trace")},
                          scratch_);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    trace = read_all(path("run.trace"));
    // Both runs use the same path; removing the trace means the second comparison can't read the
    // first run's file.
    fs::remove(path("run.trace"));
  }
  EXPECT_EQ(traces[0], traces[1]);
  std::istringstream lines(traces[0]);
  std::string line, last;
  // Two numbers, an operation name and optional arguments, as in "60 1002000 graphics_copy".
  const std::regex format(R"(\d+ \d+ [a-z_0-9]+( .*)?)");
  size_t count = 0;
  while (std::getline(lines, line)) {
    EXPECT_TRUE(std::regex_match(line, format)) << line;
    last = line;
    ++count;
  }
  EXPECT_GT(count, 100u);
  EXPECT_NE(last.find(" exit 0"), std::string::npos) << last;
}

TEST_F(Environment, TheLimitEndsARunWithExitCode124) {
  Outcome outcome = run({"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=12:00", "ZENDOK_LIMIT=90f"}, scratch_);
  EXPECT_EQ(outcome.exit_code, 124);
  EXPECT_EQ(outcome.err.rfind("ZENDOK_LIMIT", 0), 0u) << outcome.err;
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
}

}  // namespace
