// Debian's RetroArch in a window on an X server of the test's own, played by keyboard: a
// key ends the fire (its exit code in RetroArch's log), the credits stay with no shutdown
// asked, and the next key has the core ask RetroArch to end, which it does.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "headless_run.hpp"
#include "x_harness.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string read_all(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits until RetroArch's log holds `text`, or it has ended, at most `timeout`.
bool log_shows(const std::string& log, const std::string& text, test_support::Child& retroarch,
               std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (read_all(log).find(text) != std::string::npos) return true;
    if (!retroarch.running()) return read_all(log).find(text) != std::string::npos;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

TEST(RetroArchKeys, AKeyEndsTheFireAndTheNextOneTheCore) {
  if (CORES_SANITIZED) GTEST_SKIP() << "Debian's RetroArch cannot load a core built with a sanitizer (its runtime must come first); our own frontend runs them";
  window_test::TemporaryDirectory home;
  const std::string config = home.file("retroarch.cfg"), log = home.file("retroarch.log");
  // Game Focus from the start hands every key to the core, none to RetroArch's hotkeys; a
  // core that asks to end ends RetroArch rather than going back to its menu.
  std::ofstream(config) << "video_driver = \"sdl2\"\n"
                           "audio_driver = \"null\"\n"
                           "input_driver = \"sdl2\"\n"
                           "input_joypad_driver = \"null\"\n"
                           "input_auto_game_focus = \"1\"\n"
                           "pause_nonactive = \"false\"\n"
                           "load_dummy_on_core_shutdown = \"false\"\n"
                           "config_save_on_exit = \"false\"\n";
  window_test::XServer server;
  std::string error;
  ASSERT_TRUE(server.start(1024, 768, true, error)) << error;
  test_support::Child retroarch(
      {.arguments = {"dbus-run-session", "--", "retroarch", "--verbose", "--config", config, "-L",
                     test_libretro::core_path("zendok")},
       .environment = server.environment({"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.file(".config")}),
       .only_this_environment = true,
       .log_file = log});
  const std::optional<std::string> window = server.find_window("retroarch", 60s);
  ASSERT_TRUE(window.has_value()) << read_all(log);
  ASSERT_TRUE(log_shows(log, "Game Focus => ON", retroarch, 60s)) << read_all(log);
  ASSERT_TRUE(server.activate(*window));

  ASSERT_TRUE(server.xdotool({"keydown", "t", "sleep", "0.15", "keyup", "t"}));
  ASSERT_TRUE(log_shows(log, "[zendok] the intro ended with exit code 0", retroarch, 60s)) << read_all(log);
  EXPECT_TRUE(retroarch.running()) << "RetroArch ended with the intro, not at the next key";
  EXPECT_EQ(read_all(log).find("SHUTDOWN"), std::string::npos) << "shutdown asked before the next key";

  ASSERT_TRUE(server.xdotool({"keydown", "t", "sleep", "0.15", "keyup", "t"}));
  const std::optional<int> exit_code = retroarch.wait_for(60s);
  ASSERT_TRUE(exit_code.has_value()) << "RetroArch did not end at the second key\n" << read_all(log);
  EXPECT_EQ(*exit_code, 0) << read_all(log);
  EXPECT_NE(read_all(log).find("SHUTDOWN"), std::string::npos) << read_all(log);
}

}  // namespace
