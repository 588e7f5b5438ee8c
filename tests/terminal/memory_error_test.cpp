// The fire intro whose memory request fails (error 203), on the terminal display in a
// pseudo-terminal: the terminal is given back as on every other way out, and the runtime's
// message reaches the normal screen.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdio.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "fire_intro.hpp"
#include "host/machine/display.hpp"
#include "host/machine/machine.hpp"

namespace {

// In the child, on the pseudo-terminal: what host main() does, with too little memory.
[[noreturn]] void run_with_too_little_memory() {
  std::string error;
  std::unique_ptr<host::Display> display = host::open_terminal_display(error);
  if (!display) {
    fprintf(stderr, "%s\n", error.c_str());
    _exit(100);
  }
  host::RunOptions options;
  options.display = display.get();
  options.memory_available = 1000;
  options.settings.limit_ns = 60ull * 1'000'000'000;
  host::RunResult result = host::run_program([] { run_fire_intro(); }, options);
  display.reset();
  fputs(result.dos_output.c_str(), stdout);
  fflush(stdout);
  _exit(result.exit_code);
}

TEST(TerminalExit, MemoryErrorGivesTheTerminalBack) {
  int master = -1, slave = -1;
  struct winsize size {};
  size.ws_col = 80;
  size.ws_row = 25;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  struct termios before {};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(master);
    if (login_tty(slave) != 0) _exit(101);
    run_with_too_little_memory();
  }
  close(slave);

  std::string output;
  int status = 0;
  bool ended = false;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ended && std::chrono::steady_clock::now() < give_up) {
    struct pollfd fd = {master, POLLIN, 0};
    if (poll(&fd, 1, 20) > 0) {
      char bytes[4096];
      ssize_t n = read(master, bytes, sizeof bytes);
      if (n > 0) {
        output.append(bytes, static_cast<size_t>(n));
      } else {
        usleep(20000);  // the child has closed the terminal and is about to end
      }
    }
    ended = waitpid(child, &status, WNOHANG) == child;
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended) << "the intro did not end; it wrote: " << output;
  // What is still on its way.
  for (;;) {
    struct pollfd fd = {master, POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) break;
    char bytes[4096];
    ssize_t n = read(master, bytes, sizeof bytes);
    if (n <= 0) break;
    output.append(bytes, static_cast<size_t>(n));
  }
  struct termios after {};
  ASSERT_EQ(tcgetattr(master, &after), 0);
  close(master);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 203);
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
