#pragma once
// Child processes for the tests: a program, or a function, started with its own arguments,
// environment, folder, input and outputs. A child never outlives its test (stopped when
// its handle goes, killed by the kernel if the test itself dies), and every wait on it has
// a time-out. It starts with every signal at its default action and unblocked, however the
// test was started (nohup, a background job), and leaves no core file when one ends it.

#include <stdint.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

struct TerminalSize {
  uint16_t columns = 80;
  uint16_t rows = 25;
  uint16_t width = 0, height = 0;  // pixels, as a terminal that says them; 0: unsaid
};

struct Command {
  // The program (a path, or a name looked up in PATH) and its arguments.
  std::vector<std::string> arguments{};
  // Run in the child instead of a program; its result is the exit code.
  std::function<int()> function{};
  // "NAME=value" set over the test's own environment; a bare "NAME" takes one away.
  std::vector<std::string> environment{};
  // The child's environment is `environment` and nothing else.
  bool only_this_environment = false;
  // The working folder; empty: the test's.
  std::string folder{};
  // Standard input; nothing: /dev/null.
  std::optional<std::string> input{};
  // Standard output and error are kept for the test, error apart from output unless this
  // is set...
  bool errors_with_output = false;
  // ...or both are appended to this file...
  std::string log_file{};
  // ...or the child runs on a new pseudo-terminal of this size, its controlling terminal
  // and its standard input, output and error; the test plays the terminal.
  std::optional<TerminalSize> terminal{};
  // A descriptor of the test's handed on as the child's descriptor 3.
  int pass_descriptor = -1;
};

// A started child. Its exit code is its exit status, or 128 + the signal that ended it.
class Child {
 public:
  Child() = default;
  explicit Child(const Command& command);
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  ~Child();

  bool started() const { return pid_ > 0; }
  // The exit code once the child has ended, waiting at most `timeout`; nothing while it runs.
  std::optional<int> wait_for(Milliseconds timeout);
  bool running() { return started() && !wait_for(0ms).has_value(); }
  // Sends it a signal; false once it has ended.
  bool signal(int number);
  // Waits until it has stopped on a signal (SIGSTOP), at most `timeout`.
  bool wait_stopped(Milliseconds timeout);
  // SIGTERM to the child and everything it started, SIGKILL if they linger; reaped either way.
  void stop();

  // What it has written so far, when the outputs are kept.
  std::string output() const;
  std::string errors() const;

  // The terminal's side of the pseudo-terminal, or -1.
  int terminal() const { return terminal_; }
  // Appends what the child has written to its terminal, waiting at most `timeout` for
  // something to come; false once it has closed its side and nothing more will come.
  bool read_terminal(std::string& into, Milliseconds timeout);
  // Sends bytes as typed at the terminal.
  bool type(const std::string& bytes);

 private:
  void close_descriptors();

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int output_ = -1;
  int errors_ = -1;
  int terminal_ = -1;
  std::optional<int> exit_code_;
};

struct Finished {
  int exit_code = -1;      // -1: it could not be started
  bool timed_out = false;  // still running at the time-out: killed, and the test failed
  std::string output;      // standard output, with standard error if asked
  std::string errors;      // standard error
};

// Runs a command to its end, or kills it at the time-out.
Finished run(const Command& command, Milliseconds timeout = 60s);

}  // namespace test_support
