/*
 * Runs small real programs through run() or a Child handle and checks their exit codes, outputs
 * and time-outs. A table covers the plain cases; the log file, the time-outs, the passed
 * descriptor and the pseudo-terminal have tests of their own. Waits that are meant to expire are
 * short and set against a sleep of 600 seconds.
 */
#include "child_process.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using test_support::Child;
using test_support::Command;
using test_support::Finished;

Command shell(const std::string& script) { return {.arguments = {"sh", "-c", script}}; }

TEST(ChildProcess, RunsWithItsArgumentsEnvironmentFolderAndInput) {
  // Set in the test's own process, so the cases below can tell an inherited variable from one that
  // was replaced or removed.
  setenv("TEST_SUPPORT_INHERITED", "from the test", 1);
  // pwd may print the resolved path, so symbolic links in the temporary folder are resolved here
  // as well.
  const fs::path folder = fs::canonical(testing::TempDir());
  struct Case {
    const char* what;
    Command command;
    int exit_code;
    std::string output;
    std::string errors;
  };
  Command with_folder = shell("pwd");
  with_folder.folder = folder.string();
  // cat without input ends at once because it reads /dev/null. ${NAME-gone} prints "gone" for an
  // unset variable but not for an empty one. The environment is listed by env itself, as a shell
  // may add variables of its own. The function calls write directly, since nothing flushes stdio
  // for it.
  const Case cases[] = {
      {"exit code", shell("exit 3"), 3, "", ""},
      {"outputs apart", shell("echo out; echo err >&2"), 0, "out\n", "err\n"},
      {"outputs together", {.arguments = {"sh", "-c", "echo out; echo err >&2"}, .errors_with_output = true}, 0,
       "out\nerr\n", ""},
      {"input", {.arguments = {"cat"}, .input = "typed\nlines\n"}, 0, "typed\nlines\n", ""},
      {"no input", {.arguments = {"cat"}}, 0, "", ""},
      {"environment over the test's",
       {.arguments = {"sh", "-c", "echo $TEST_SUPPORT_INHERITED/$TEST_SUPPORT_SET"},
        .environment = {"TEST_SUPPORT_SET=set"}},
       0, "from the test/set\n", ""},
      {"a bare name takes one away",
       {.arguments = {"sh", "-c", "echo ${TEST_SUPPORT_INHERITED-gone}"}, .environment = {"TEST_SUPPORT_INHERITED"}},
       0, "gone\n", ""},
      {"only this environment", {.arguments = {"/usr/bin/env"}, .environment = {"A=1", "B=2"}, .only_this_environment = true},
       0, "A=1\nB=2\n", ""},
      {"working folder", with_folder, 0, folder.string() + "\n", ""},
      {"a function instead of a program", {.function = [] { return write(1, "from the function", 17) == 17 ? 7 : 1; }},
       7, "from the function", ""},
      {"ended by a signal", shell("kill -TERM $$"), 128 + 15, "", ""},
  };
  for (const Case& c : cases) {
    Finished finished = test_support::run(c.command);
    EXPECT_FALSE(finished.timed_out) << c.what;
    EXPECT_EQ(finished.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(finished.output, c.output) << c.what;
    EXPECT_EQ(finished.errors, c.errors) << c.what;
  }
  // The variable would otherwise stay set for tests that run later in this process.
  unsetenv("TEST_SUPPORT_INHERITED");
}

TEST(ChildProcess, AProgramThatCannotRunExitsWith127AndSaysWhy) {
  Finished finished = test_support::run({.arguments = {"/nonexistent/program"}});
  // The fork succeeded and exec failed, so the code comes from the child, and its message was
  // written to the kept standard error.
  EXPECT_EQ(finished.exit_code, 127);
  EXPECT_NE(finished.errors.find("/nonexistent/program"), std::string::npos) << finished.errors;
}

TEST(ChildProcess, OutputsCanGoToALogFile) {
  const std::string log = testing::TempDir() + "child_process_test.log";
  // The log is opened for appending, so a file left by an earlier run would add lines to the
  // expected text.
  fs::remove(log);
  for (int run = 0; run < 2; ++run) {
    Finished finished = test_support::run({.arguments = {"sh", "-c", "echo out; echo err >&2"}, .log_file = log});
    EXPECT_EQ(finished.exit_code, 0);
    // With a log file no memory file is made, so there is nothing to read back.
    EXPECT_EQ(finished.output, "");
  }
  std::ifstream in(log);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "out\nerr\nout\nerr\n") << "appended, run after run";
  fs::remove(log);
}

TEST(ChildProcess, RunKillsAChildThatOutlivesItsTimeOutAndFailsTheTest) {
  Finished finished;
  // run() reports the time-out as a test failure; the macro catches that failure and requires its
  // text to contain "was killed".
  EXPECT_NONFATAL_FAILURE(finished = test_support::run({.arguments = {"sleep", "600"}}, test_support::Milliseconds(100)),
                          "was killed");
  EXPECT_TRUE(finished.timed_out);
  // Accepts either ending: 143 from SIGTERM or 137 from SIGKILL.
  EXPECT_GT(finished.exit_code, 128) << "ended by a signal";
}

TEST(ChildProcess, AStartedChildIsWaitedForWithATimeOutAndStopped) {
  Child child({.arguments = {"sleep", "600"}});
  ASSERT_TRUE(child.started());
  EXPECT_TRUE(child.running());
  EXPECT_FALSE(child.wait_for(test_support::Milliseconds(50)).has_value());
  child.stop();
  EXPECT_FALSE(child.running());
  // stop() has reaped the child, so this returns the stored code.
  EXPECT_EQ(child.wait_for(test_support::Milliseconds(0)), 128 + 15) << "SIGTERM was enough";

  Child quick({.arguments = {"true"}});
  // Ten seconds is a limit, not a delay: the wait returns as soon as the child ends.
  EXPECT_EQ(quick.wait_for(test_support::Milliseconds(10'000)), 0);
}

TEST(ChildProcess, HandsOnADescriptorAsThree) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  Finished finished = test_support::run({.arguments = {"sh", "-c", "echo through three >&3"}, .pass_descriptor = pipe_fds[1]});
  // With the write end closed here, a child that wrote nothing gives end of file below instead of
  // a read that blocks.
  close(pipe_fds[1]);
  EXPECT_EQ(finished.exit_code, 0) << finished.errors;
  char bytes[64] = {};
  ssize_t n = read(pipe_fds[0], bytes, sizeof bytes - 1);
  close(pipe_fds[0]);
  EXPECT_EQ(std::string(bytes, n > 0 ? static_cast<size_t>(n) : 0), "through three\n");
}

TEST(ChildProcess, RunsOnAPseudoTerminalOfItsSize) {
  // The steps are joined by &&, so exit code 0 means that 0, 1 and 2 are terminals and the line
  // was read.
  Child child({.arguments = {"sh", "-c", "test -t 0 && test -t 1 && test -t 2 && stty size && read line && echo got $line"},
               .terminal = test_support::TerminalSize{80, 25}});
  ASSERT_TRUE(child.started());
  ASSERT_GE(child.terminal(), 0);
  // May come before the child reads: the terminal holds the line until then.
  ASSERT_TRUE(child.type("typed\n"));
  std::string shown;
  // read_terminal returns true when a wait passes with no output, so the loop needs its own end.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < give_up && child.read_terminal(shown, test_support::Milliseconds(1000))) {
  }
  EXPECT_EQ(child.wait_for(test_support::Milliseconds(10'000)), 0) << shown;
  // stty prints rows before columns, the reverse of TerminalSize.
  EXPECT_NE(shown.find("25 80"), std::string::npos) << shown;
  // The terminal may echo "typed" by itself; "got" shows that the child read it.
  EXPECT_NE(shown.find("got typed"), std::string::npos) << shown;
}

}  // namespace
