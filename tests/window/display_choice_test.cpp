// Which display a program gets when no window can be opened: an error naming the setting
// when the window was asked for or there is no terminal either, else the terminal.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "x_harness.hpp"

namespace {

using namespace window_test;

// An X display nobody serves.
const char* const dead_display = "DISPLAY=:65000";

TEST(DisplayChoice, NoWindowToOpenIsAOneLineErrorWithExitCode2) {
  struct Case {
    std::vector<std::string> settings;
    const char* message;
  };
  const Case cases[] = {
      {{"ZENDOK_DISPLAY=window"}, "ZENDOK_DISPLAY=window: no graphical display"},
      {{"ZENDOK_DISPLAY=window", dead_display}, "ZENDOK_DISPLAY=window: cannot open a window"},
      // Nothing asked for: the window fails, and without a terminal there is nothing else.
      {{dead_display}, "ZENDOK_DISPLAY: no window can be opened and this is not a terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Finished finished = run({ZENDOK_PROGRAM}, clean_environment(c.settings));
    EXPECT_EQ(finished.exit_code, 2);
    EXPECT_EQ(finished.output.rfind(c.message, 0), 0u) << finished.output;
    EXPECT_EQ(finished.output.find('\n'), finished.output.size() - 1) << finished.output;
  }
}

TEST(DisplayChoice, NoWindowToOpenFallsThroughToTheTerminal) {
  int master = -1, slave = -1;
  struct winsize size = {25, 80, 0, 0};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  Child zendok = Child::start({ZENDOK_PROGRAM},
                              clean_environment({dead_display, "TERM=xterm-256color", "ZENDOK_KEYS=500ms:space"}),
                              slave, slave);
  close(slave);
  // Read everything the program draws, so it never waits on a full terminal.
  std::string drawn;
  for (;;) {
    struct pollfd fd = {master, POLLIN, 0};
    if (poll(&fd, 1, 10'000) <= 0) break;
    char buffer[65536];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the program has gone and closed its side
    drawn.append(buffer, static_cast<size_t>(n));
  }
  close(master);
  EXPECT_EQ(zendok.wait_for(5s), 0);
  // The fire in half blocks, then the credits the program leaves on the normal screen.
  EXPECT_NE(drawn.find("\u2580"), std::string::npos);
  EXPECT_NE(drawn.find("zendok intro by vortalis"), std::string::npos);
}

}  // namespace
