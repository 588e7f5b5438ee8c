// zendok on the terminal display in a pseudo-terminal, with this test as the terminal: one
// that answers the kitty keyboard protocol query, and one that does not.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class PtyProgram {
 public:
  explicit PtyProgram(const char* path) {
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("ZENDOK_DISPLAY", "terminal", 1);
      setenv("ZENDOK_TIME", "12:00", 1);
      setenv("COLORTERM", "truecolor", 1);
      setenv("TERM", "xterm-256color", 1);
      unsetenv("ZENDOK_KEYS");
      unsetenv("ZENDOK_CAPTURE");
      execl(path, path, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyProgram() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  bool started() const { return pid_ > 0; }

  void send(const std::string& bytes) { ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  // Reads what the program writes for `time`, or until `text` has come (true then).
  bool read_until(const std::string& text, milliseconds time, size_t from = 0) {
    Clock::time_point end = Clock::now() + time;
    for (;;) {
      if (!text.empty() && output.find(text, from) != std::string::npos) return true;
      auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      struct pollfd p = {fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char bytes[65536];
      ssize_t n = read(fd_, bytes, sizeof bytes);
      if (n <= 0) return false;  // the program has closed the terminal
      output.append(bytes, static_cast<size_t>(n));
    }
  }
  void read_for(milliseconds time) { read_until("", time); }

  // Whether the program has ended, with its exit code (-1 for a signal).
  bool ended(int& code) {
    if (!ended_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
      ended_ = true;
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    code = code_;
    return true;
  }
  bool wait_end(milliseconds time, int& code) {
    Clock::time_point end = Clock::now() + time;
    while (Clock::now() < end) {
      read_for(milliseconds(20));
      if (ended(code)) return true;
    }
    return false;
  }

  std::string output;

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool ended_ = false;
  int code_ = 0;
};

constexpr const char* keyboard_query = "\x1b[?u";
constexpr const char* attributes_query = "\x1b[c";
constexpr const char* flags_pushed = "\x1b[>11u";  // disambiguate, event types, all keys as codes
constexpr const char* flags_popped = "\x1b[<u";
constexpr const char* credits = "zendok intro by vortalis of zendok";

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
  EXPECT_EQ(program.output.find("\x1b[>"), std::string::npos) << "flags pushed to a terminal that has none";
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
