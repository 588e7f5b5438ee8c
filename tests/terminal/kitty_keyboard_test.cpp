// zendok on the terminal display in a pseudo-terminal, with this test as the terminal: one
// that answers the kitty keyboard protocol query, and one that does not.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>

#include "child_process.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class PtyProgram {
 public:
  explicit PtyProgram(const char* path)
      : child_({.arguments = {path},
                .environment = {"ZENDOK_DISPLAY=terminal", "ZENDOK_TIME=12:00", "COLORTERM=truecolor",
                                "TERM=xterm-256color", "ZENDOK_KEYS", "ZENDOK_CAPTURE", "TERM_PROGRAM", "MLTERM"},
                .terminal = test_support::TerminalSize{80, 25}}) {}
  bool started() const { return child_.started(); }
  bool signal(int number) { return child_.signal(number); }
  bool wait_stopped() { return child_.wait_stopped(milliseconds(10000)); }
  // The terminal's modes (a pseudo-terminal's master tells its slave's).
  termios modes() const {
    termios modes{};
    tcgetattr(child_.terminal(), &modes);
    return modes;
  }

  void send(const std::string& bytes) { ASSERT_TRUE(child_.type(bytes)); }

  // Reads what the program writes for `time`, or until `text` has come (true then).
  bool read_until(const std::string& text, milliseconds time, size_t from = 0) {
    Clock::time_point end = Clock::now() + time;
    for (;;) {
      if (!text.empty() && output.find(text, from) != std::string::npos) return true;
      auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
      if (left.count() <= 0) return false;
      if (!child_.read_terminal(output, left)) return false;  // the program has closed the terminal
    }
  }
  void read_for(milliseconds time) { read_until("", time); }

  // Whether the program has ended, with its exit code.
  bool ended(int& code) {
    std::optional<int> exit_code = child_.wait_for(milliseconds(0));
    if (exit_code) code = *exit_code;
    return exit_code.has_value();
  }
  bool wait_end(milliseconds time, int& code) {
    Clock::time_point end = Clock::now() + time;
    // Read on while it runs, so it never waits on a full terminal; once it has closed the
    // terminal, only its exit is left to wait for.
    while (Clock::now() < end && child_.read_terminal(output, milliseconds(20))) {
      if (ended(code)) return true;
    }
    std::optional<int> exit_code = child_.wait_for(std::chrono::duration_cast<milliseconds>(end - Clock::now()));
    if (exit_code) code = *exit_code;
    return exit_code.has_value();
  }

  std::string output;

 private:
  test_support::Child child_;
};

constexpr const char* keyboard_query = "\x1b[?u";
constexpr const char* attributes_query = "\x1b[c";
constexpr const char* flags_pushed = "\x1b[>11u";  // disambiguate, event types, all keys as codes
constexpr const char* flags_popped = "\x1b[<u";
constexpr const char* credits = "zendok intro by vortalis of zendok";

// The program answered as a terminal that speaks the protocol: it asks for releases, and
// the fire burns.
::testing::AssertionResult burns_with_releases(PtyProgram& program) {
  if (!program.started()) return ::testing::AssertionFailure() << "not started";
  if (!program.read_until(attributes_query, milliseconds(5000))) return ::testing::AssertionFailure() << "no queries";
  program.send("\x1b[?0u\x1b[?62;22c");
  if (!program.read_until(flags_pushed, milliseconds(2000))) {
    return ::testing::AssertionFailure() << "releases never asked for";
  }
  if (!program.read_until("\xe2\x96\x80", milliseconds(2000))) return ::testing::AssertionFailure() << "no fire";
  return ::testing::AssertionSuccess();
}

TEST(KittyKeyboard, ReleasesAreAskedForAndWaitedForAndTheProtocolEndsWithTheProgram) {
  PtyProgram program(ZENDOK_PROGRAM);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.read_until(attributes_query, milliseconds(5000))) << "no queries";
  size_t query = program.output.find(keyboard_query);
  ASSERT_NE(query, std::string::npos);
  EXPECT_LT(query, program.output.find(attributes_query)) << "the protocol is asked about first";
  program.send("\x1b[?0u\x1b[?62;22c");
  ASSERT_TRUE(program.read_until(flags_pushed, milliseconds(2000))) << "releases never asked for";
  program.read_for(milliseconds(500));

  program.send("\x1b[32u");  // Space down, as a terminal reporting event types sends it
  program.read_for(milliseconds(700));
  int code = 0;
  EXPECT_FALSE(program.ended(code)) << "the fire waits for the release; none may be made up";

  size_t before_release = program.output.size();
  program.send("\x1b[32;1:3u");  // Space up
  ASSERT_TRUE(program.wait_end(milliseconds(5000), code)) << "the reported release did not end the fire";
  EXPECT_EQ(code, 0);
  size_t popped = program.output.find(flags_popped, before_release);
  ASSERT_NE(popped, std::string::npos) << "the keyboard protocol is left on";
  EXPECT_LT(popped, program.output.find("\x1b[?1049l", before_release)) << "popped on the alternate screen";
  EXPECT_NE(program.output.find(credits, popped), std::string::npos);
}

// Space pressed and let go while the program is stopped: both reports come in at once when
// it goes on, and the fire, which looks at the port once a frame, still sees Space go down.
TEST(KittyKeyboard, AKeyPressedWhileTheProgramIsStoppedStillEndsTheFire) {
  PtyProgram program(ZENDOK_PROGRAM);
  ASSERT_TRUE(burns_with_releases(program));

  ASSERT_TRUE(program.signal(SIGSTOP));
  ASSERT_TRUE(program.wait_stopped());
  program.send("\x1b[32u");
  program.send("\x1b[32;1:3u");
  ASSERT_TRUE(program.signal(SIGCONT));
  int code = 0;
  ASSERT_TRUE(program.wait_end(milliseconds(5000), code)) << "the fire never saw Space";
  EXPECT_EQ(code, 0);
  EXPECT_NE(program.output.find(credits), std::string::npos);
}

// Whatever signal ends the program, the flags are popped on the alternate screen before it is
// left, the cursor comes back and the keyboard is cooked again. (SIGINT is Ctrl-Break here,
// and ends the program as a key does.)
TEST(KittyKeyboard, EverySignalThatEndsTheProgramPopsTheFlags) {
  for (int number : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGUSR1, SIGPIPE, SIGALRM, SIGXFSZ, SIGRTMIN}) {
    SCOPED_TRACE(strsignal(number));
    PtyProgram program(ZENDOK_PROGRAM);
    ASSERT_TRUE(burns_with_releases(program));
    EXPECT_FALSE(program.modes().c_lflag & ICANON) << "not raw while running";

    size_t before_signal = program.output.size();
    ASSERT_TRUE(program.signal(number));
    int code = 0;
    ASSERT_TRUE(program.wait_end(milliseconds(5000), code));
    EXPECT_EQ(code, 128 + number);
    size_t popped = program.output.find(flags_popped, before_signal);
    ASSERT_NE(popped, std::string::npos) << "the keyboard protocol is left on";
    EXPECT_NE(program.output.find("\x1b[?1049l", popped), std::string::npos) << "the alternate screen is not left after the pop";
    EXPECT_NE(program.output.find("\x1b[?25h", popped), std::string::npos) << "the cursor stays hidden";
    const termios modes = program.modes();
    EXPECT_TRUE((modes.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG)) << "the keyboard stays raw";
  }
}

TEST(KittyKeyboard, TerminalWithoutTheProtocolGetsAMadeUpRelease) {
  PtyProgram program(ZENDOK_PROGRAM);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.read_until(attributes_query, milliseconds(5000))) << "no queries";
  program.send("\x1b[?62;22c");  // device attributes only: no kitty protocol
  program.read_for(milliseconds(500));
  program.send(" ");
  int code = 0;
  ASSERT_TRUE(program.wait_end(milliseconds(3000), code)) << "a plain Space did not end the fire";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(program.output.find(flags_pushed), std::string::npos) << "flags pushed to a terminal that has none";
  EXPECT_EQ(program.output.find(flags_popped), std::string::npos);
  EXPECT_NE(program.output.find(credits), std::string::npos);
}

TEST(KittyKeyboard, SilentTerminalIsNotWaitedForLong) {
  // A terminal that answers no query at all: the fire starts anyway, and keys still work.
  PtyProgram program(ZENDOK_PROGRAM);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.read_until(attributes_query, milliseconds(5000)));
  size_t after_query = program.output.size();
  ASSERT_TRUE(program.read_until("\xe2\x96\x80", milliseconds(1000), after_query)) << "no fire a second later";
  program.send(" ");
  int code = 0;
  ASSERT_TRUE(program.wait_end(milliseconds(3000), code));
  EXPECT_EQ(code, 0);
}

}  // namespace
