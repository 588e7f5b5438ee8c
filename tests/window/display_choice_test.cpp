// Which display a program gets when no window can be opened: an error naming the setting
// when the window was asked for or there is no terminal either, else the terminal.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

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
  Child zendok({.arguments = {ZENDOK_PROGRAM},
                .environment = clean_environment({dead_display, "TERM=xterm-256color", "ZENDOK_KEYS=500ms:space"}),
                .only_this_environment = true,
                .terminal = test_support::TerminalSize{80, 25}});
  // Read everything the program draws, so it never waits on a full terminal, until it has
  // gone and closed its side.
  std::string drawn;
  auto give_up = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < give_up && zendok.read_terminal(drawn, 1s)) {
  }
  EXPECT_EQ(zendok.wait_for(5s), 0);
  // The fire in half blocks, then the credits the program leaves on the normal screen.
  EXPECT_NE(drawn.find("\u2580"), std::string::npos);
  EXPECT_NE(drawn.find("zendok intro by vortalis"), std::string::npos);
}

}  // namespace
