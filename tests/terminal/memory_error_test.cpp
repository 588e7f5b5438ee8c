// The fire intro whose memory request fails (error 203), on the terminal display in a
// pseudo-terminal: the terminal is given back as on every other way out, and the runtime's
// message reaches the normal screen.
#include <pty.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "child_process.hpp"
#include "fire_intro.hpp"
#include "host/terminal/terminal_display.hpp"
#include "host/machine/machine.hpp"

namespace {

using namespace std::chrono_literals;

// In the child, on the pseudo-terminal: what host main() does, with too little memory.
int run_with_too_little_memory() {
  std::string error;
  std::unique_ptr<host::Display> display = host::open_terminal_display(host::TerminalOutput::cells, error);
  if (!display) {
    fprintf(stderr, "%s\n", error.c_str());
    return 100;
  }
  host::RunOptions options;
  options.display = display.get();
  options.memory_available = 1000;
  options.settings.limit_ns = 60ull * 1'000'000'000;
  host::RunResult result = host::run_program([] { run_fire_intro(); }, options);
  display.reset();
  fputs(result.dos_output.c_str(), stdout);
  fflush(stdout);
  return result.exit_code;
}

// The settings a pseudo-terminal starts with, as the child's did.
bool new_terminal_settings(struct termios& settings) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
  bool read = tcgetattr(slave, &settings) == 0;
  close(slave);
  close(master);
  return read;
}

TEST(TerminalExit, MemoryErrorGivesTheTerminalBack) {
  struct termios before {};
  ASSERT_TRUE(new_terminal_settings(before));
  test_support::Child child({.function = run_with_too_little_memory, .terminal = test_support::TerminalSize{80, 25}});
  ASSERT_TRUE(child.started());

  // Read what it draws until it ends, so it never waits on a full terminal; once it has
  // closed the terminal, only its exit is left to wait for.
  std::string output;
  std::optional<int> exit_code;
  auto give_up = std::chrono::steady_clock::now() + 10s;
  while (!exit_code && std::chrono::steady_clock::now() < give_up) {
    bool open = child.read_terminal(output, 20ms);
    exit_code = child.wait_for(open ? 0ms : 5s);
  }
  ASSERT_TRUE(exit_code) << "the intro did not end; it wrote: " << output;
  // What is still on its way.
  size_t had = 0;
  do {
    had = output.size();
  } while (child.read_terminal(output, 100ms) && output.size() > had);
  struct termios after {};
  ASSERT_EQ(tcgetattr(child.terminal(), &after), 0);

  EXPECT_EQ(*exit_code, 203);
  size_t taken = output.find("\x1b[?1049h");
  ASSERT_NE(taken, std::string::npos) << "the alternate screen was never taken";
  size_t left = output.find("\x1b[?1049l", taken);
  ASSERT_NE(left, std::string::npos) << "the alternate screen was not left";
  EXPECT_NE(output.find("\x1b[?25h", taken), std::string::npos) << "the cursor was not shown again";
  EXPECT_NE(output.find("Runtime error 203 at ", left), std::string::npos) << "no message on the normal screen";
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

}  // namespace
