// Every way a run in a window ends: each signal that ends a process, the window closed by its
// manager or destroyed by another client, the X server gone, a key. Each row checks the exit
// status, what the run said on standard error, and its folder: what it held before and the
// capture and trace whole, or nothing new.

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "x_harness.hpp"

namespace fs = std::filesystem;

namespace {

using namespace window_test;
using Clock = std::chrono::steady_clock;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Names, kinds and sizes of what a folder holds.
std::map<std::string, std::string> listing(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    entries[entry.path().filename().string()] =
        entry.is_regular_file() ? "file of " + std::to_string(entry.file_size()) : "other";
  }
  return entries;
}

// A whole GIF ends in its trailer; a whole trace in the run's exit.
bool whole_gif(const fs::path& file) {
  std::string bytes = read_file(file);
  return bytes.rfind("GIF89a", 0) == 0 && !bytes.empty() && bytes.back() == 0x3B;
}
bool whole_trace(const fs::path& file, int code) {
  std::string text = read_file(file);
  const std::string end = " exit " + std::to_string(code) + "\n";
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One run of zendok in a window with a capture and a trace, in a folder of its own that
// already holds a file of someone else's.
class WindowRun {
 public:
  explicit WindowRun(const XServer& server, const char* program = ZENDOK_PROGRAM) {
    std::ofstream(files_.file("earlier.txt")) << "kept";
    before_ = listing(files_.path());
    child = Child({.arguments = {program},
                   .environment = server.environment(
                       {"ZENDOK_DISPLAY=window", "ZENDOK_CAPTURE=" + gif(), "ZENDOK_TRACE=" + trace()}),
                   .only_this_environment = true});
  }

  std::string gif() const { return files_.file("run.gif"); }
  std::string trace() const { return files_.file("run.trace"); }
  std::string errors() const { return child.errors(); }

  // Once both outputs are being written, pictures and operations in them (at most 10 s).
  bool half_written() const {
    Clock::time_point end = Clock::now() + 10s;
    while (Clock::now() < end) {
      bool gif = false, trace = false;
      for (const auto& [name, kind] : listing(files_.path())) {
        const bool written = kind != "file of 0";
        gif = gif || (name.rfind("run.gif.partial-", 0) == 0 && written);
        trace = trace || (name.rfind("run.trace.partial-", 0) == 0 && written);
      }
      if (gif && trace) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  void expect_nothing_new() const { EXPECT_EQ(listing(files_.path()), before_); }
  void expect_whole_outputs(int code) const {
    EXPECT_TRUE(whole_gif(gif()));
    EXPECT_TRUE(whole_trace(trace(), code));
    std::map<std::string, std::string> after = listing(files_.path());
    after.erase("run.gif");
    after.erase("run.trace");
    EXPECT_EQ(after, before_);
  }

  Child child;

 private:
  TemporaryDirectory files_;
  std::map<std::string, std::string> before_;
};

// The signals of the table, by the names CMake lists.
std::vector<std::pair<std::string, int>> fatal_signals() {
  std::vector<std::pair<std::string, int>> signals;
  std::istringstream names(FATAL_SIGNALS);
  std::string name;
  while (names >> name) {
    int number = name == "RTMIN" ? SIGRTMIN : name == "RTMAX" ? SIGRTMAX : name == "IO" ? SIGIO : 0;
    for (int n = 1; number == 0 && n < NSIG; ++n) {
      const char* abbreviation = sigabbrev_np(n);
      if (abbreviation != nullptr && name == abbreviation) number = n;
    }
    EXPECT_NE(number, 0) << name;
    signals.emplace_back(name, number);
  }
  return signals;
}

class WindowSignal : public ::testing::TestWithParam<std::pair<std::string, int>> {};

// Sent while the capture and trace are half-written: the status is the signal's, and not a
// temporary is left.
TEST_P(WindowSignal, EndsTheRunWithItsStatusAndNothingLeft) {
  XServer server;
  std::string error;
  ASSERT_TRUE(server.start(1024, 768, false, error)) << error;
  WindowRun run(server);
  ASSERT_TRUE(server.find_window("zendok").has_value());
  ASSERT_TRUE(run.half_written());
  ASSERT_TRUE(run.child.signal(GetParam().second));
  EXPECT_EQ(run.child.wait_for(10s), 128 + GetParam().second);
  run.expect_nothing_new();
}

INSTANTIATE_TEST_SUITE_P(Fatal, WindowSignal, ::testing::ValuesIn(fatal_signals()),
                         [](const auto& info) { return info.param.first; });

class WindowEnding : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.start(1024, 768, true, error)) << error;
  }
  XServer server;
};

TEST_F(WindowEnding, AKeyEndsItWithTheCreditsAndWholeOutputs) {
  WindowRun run(server);
  std::optional<std::string> window = server.find_window("zendok");
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(server.activate(*window));
  ASSERT_TRUE(run.half_written());
  ASSERT_TRUE(server.xdotool({"keydown", "space", "sleep", "0.1", "keyup", "space"}));
  EXPECT_EQ(run.child.wait_for(10s), 0);
  EXPECT_EQ(run.errors(), "");
  run.expect_whole_outputs(0);
}

// Closed by its manager (Alt+F4), destroyed by another client, or the server gone: 255 as
// for a closed window, the outputs written, and a line when the window was lost.
TEST_F(WindowEnding, ClosedDestroyedOrServerGoneIs255WithWholeOutputs) {
  struct Case {
    const char* what;
    std::function<bool(const std::string& window)> act;
    const char* line;  // the start of the one line said, or nothing
  };
  const Case cases[] = {
      // The fade intro, which Alt alone does not end.
      {"Alt+F4", [&](const std::string& window) { return server.activate(window) && server.xdotool({"keydown", "Alt_L", "sleep", "0.1", "keydown", "F4", "sleep", "0.1", "keyup", "F4", "keyup", "Alt_L"}); }, ""},
      {"destroyed", [&](const std::string& window) { return server.xdotool({"windowclose", window}); },
       "ZENDOK_DISPLAY=window: the window was lost"},
      {"server gone", [&](const std::string&) { server.stop(); return true; },
       "ZENDOK_DISPLAY=window: the connection to the X server was lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRun run(server, strcmp(c.what, "Alt+F4") == 0 ? LUMORA_PROGRAM : ZENDOK_PROGRAM);
    std::optional<std::string> window = server.find_window(strcmp(c.what, "Alt+F4") == 0 ? "lumora" : "zendok");
    ASSERT_TRUE(window.has_value()) << "no window; the program said: " << run.errors();
    ASSERT_TRUE(run.half_written());
    ASSERT_TRUE(c.act(*window));
    EXPECT_EQ(run.child.wait_for(10s), 255);
    std::string said = run.errors();
    if (*c.line == '\0') {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(said.rfind(c.line, 0), 0u) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
    run.expect_whole_outputs(255);
  }
}

}  // namespace
