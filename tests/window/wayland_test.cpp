// The window on Wayland, with Debian's weston as the compositor: headless (no seat), and on
// the test's Xvfb (its X11 back end gives a seat), ended under a running intro.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "capture_clock.hpp"
#include "x_harness.hpp"

namespace {

using namespace window_test;

class Wayland : public ::testing::Test {
 protected:
  void SetUp() override {
    if (system("command -v weston >/dev/null 2>&1") != 0) GTEST_SKIP() << "weston is missing (Debian: weston)";
    runtime = files.file("runtime");
    std::filesystem::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
  }

  // weston with this back end and extra settings; returns once its socket is there.
  void start_compositor(const std::string& backend, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> environment = clean_environment({"XDG_RUNTIME_DIR=" + runtime});
    environment.insert(environment.end(), extra.begin(), extra.end());
    compositor =
        Child({.arguments = {"weston", "--backend=" + backend, "--socket=intro-test", "--idle-time=0", "--no-config"},
               .environment = environment,
               .only_this_environment = true,
               .log_file = files.file("weston.log")});
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!std::filesystem::exists(runtime + "/intro-test") && compositor.running() &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(std::filesystem::exists(runtime + "/intro-test")) << "weston did not start";
  }

  // The environment of a Wayland session without X.
  std::vector<std::string> session(const std::vector<std::string>& extra) const {
    std::vector<std::string> environment =
        clean_environment({"XDG_RUNTIME_DIR=" + runtime, "WAYLAND_DISPLAY=intro-test", "TERM=dumb"});
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
  }

  TemporaryDirectory files;
  std::string runtime;
  Child compositor;
};

// Without a seat the window is no display: asked for, one line and exit code 2; left to the
// choice, the same answer as where there is no graphical display at all.
TEST_F(Wayland, ACompositorWithoutASeatIsNoDisplay) {
  start_compositor("headless-backend.so");
  Finished asked = run({ZENDOK_PROGRAM}, session({"ZENDOK_DISPLAY=window"}));
  EXPECT_EQ(asked.exit_code, 2) << asked.output;
  EXPECT_EQ(asked.output,
            "ZENDOK_DISPLAY=window: cannot open a window: the Wayland compositor has no seat (no "
            "keyboard or pointer to play with)\n");
  Finished chosen = run({ZENDOK_PROGRAM}, session({}));
  Finished nothing = run({ZENDOK_PROGRAM}, clean_environment({"TERM=dumb"}));
  EXPECT_EQ(chosen.exit_code, nothing.exit_code) << chosen.output;
  EXPECT_EQ(chosen.output, nothing.output);
}

// The compositor going away under a running intro ends it with 255 and a line, as the X
// server's loss does.
TEST_F(Wayland, TheCompositorGoingAwayEndsTheRunWith255AndALine) {
  XServer server;
  std::string error;
  ASSERT_TRUE(server.start(1024, 768, false, error)) << error;
  start_compositor("x11-backend.so", {"DISPLAY=" + server.display()});
  const std::string capture = files.file("capture");
  std::filesystem::create_directory(capture);
  // Ended by the compositor's loss, SDL's Wayland back end leaves its libraries' allocations
  // (fontconfig, libdecor's plugins, since unloaded) to the process's end; a sanitizer build
  // checks this run for memory errors, not for those.
  Child zendok({.arguments = {ZENDOK_PROGRAM},
                .environment = session({"ZENDOK_DISPLAY=window", "ZENDOK_CAPTURE=" + capture + "/",
                                        "ASAN_OPTIONS=detect_leaks=0"}),
                .only_this_environment = true,
                .errors_with_output = true});
  const CaptureClock clock(capture);
  ASSERT_TRUE(clock.wait_for(35, 20s)) << "the program's clock stands at " << clock.retrace() << ": "
                                       << zendok.output();
  ASSERT_TRUE(compositor.signal(SIGTERM));
  EXPECT_EQ(zendok.wait_for(20s), 255);
  EXPECT_EQ(zendok.output(), "ZENDOK_DISPLAY=window: the connection to the Wayland compositor was lost\n");
}

}  // namespace
