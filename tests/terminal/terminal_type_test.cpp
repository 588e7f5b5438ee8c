// A terminal that cannot show the intro (TERM unset, empty or "dumb"), asked for or fallen
// to: one line saying which display would do, exit code 2, and not one escape sequence sent.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace {

using namespace std::chrono_literals;

// Everything the program writes to its terminal, until it has closed its side; and its exit code.
std::pair<std::string, std::optional<int>> run_on_terminal(const std::vector<std::string>& settings) {
  std::vector<std::string> environment = {"ZENDOK_DISPLAY", "ZENDOK_KEYS",     "ZENDOK_TIME", "ZENDOK_CAPTURE",
                                          "ZENDOK_TRACE",   "ZENDOK_LIMIT",    "DISPLAY",     "WAYLAND_DISPLAY",
                                          "SDL_VIDEODRIVER", "TERM",           "COLORTERM"};
  environment.insert(environment.end(), settings.begin(), settings.end());
  test_support::Child zendok({.arguments = {ZENDOK_PROGRAM},
                              .environment = environment,
                              .terminal = test_support::TerminalSize{80, 25}});
  std::string drawn;
  auto give_up = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < give_up && zendok.read_terminal(drawn, 1s)) {
  }
  return {drawn, zendok.wait_for(5s)};
}

TEST(TerminalType, OneThatCannotShowTheIntroIsRefusedBeforeAnythingIsSent) {
  const char* const asked = "ZENDOK_DISPLAY=terminal: this terminal cannot show the intro (";
  const char* const fallen_to = "ZENDOK_DISPLAY: no window can be opened and this terminal cannot show the intro (";
  struct Case {
    std::vector<std::string> settings;
    std::string line;
  } cases[] = {
      {{"ZENDOK_DISPLAY=terminal", "TERM=dumb"}, asked + std::string("TERM is \"dumb\"); set ZENDOK_DISPLAY=headless")},
      {{"ZENDOK_DISPLAY=terminal"}, asked + std::string("TERM is unset); set ZENDOK_DISPLAY=headless")},
      {{"ZENDOK_DISPLAY=terminal", "TERM="}, asked + std::string("TERM is empty); set ZENDOK_DISPLAY=headless")},
      // Where there is a graphical display, the window would do too.
      {{"ZENDOK_DISPLAY=terminal", "TERM=dumb", "DISPLAY=:65000"},
       asked + std::string("TERM is \"dumb\"); set ZENDOK_DISPLAY=window or ZENDOK_DISPLAY=headless")},
      // Nothing asked for: no window, and the terminal left is of no use.
      {{"TERM=dumb"}, fallen_to + std::string("TERM is \"dumb\"); set ZENDOK_DISPLAY=headless")},
      {{}, fallen_to + std::string("TERM is unset); set ZENDOK_DISPLAY=headless")},
      {{"TERM=dumb", "DISPLAY=:65000"}, fallen_to + std::string("TERM is \"dumb\"); set ZENDOK_DISPLAY=headless")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto [drawn, exit_code] = run_on_terminal(c.settings);
    EXPECT_EQ(exit_code, 2);
    EXPECT_EQ(drawn, c.line + "\r\n");
  }
}

}  // namespace
