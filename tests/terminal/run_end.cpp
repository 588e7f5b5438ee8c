/*
 * Presses Space in the window, then polls with time limits for the exit file and for a screenshot
 * without the held picture, so a run that hangs comes back as unset fields.
 */
#include "run_end.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace terminal_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

RunEnd end_with_space(const window_test::XServer& server, const std::string& window, const std::string& exit_file,
                      const std::string& shot_png, const Image& held, int tolerance) {
  RunEnd end;
  end.keyed = server.activate(window) && server.xdotool({"keydown", "space", "sleep", "0.15", "keyup", "space"});
  if (!end.keyed) return end;
  for (const Clock::time_point until = Clock::now() + 30s; !std::filesystem::exists(exit_file) && Clock::now() < until;)
    std::this_thread::sleep_for(50ms);
  std::ifstream exit_code(exit_file);
  // With no file after 30 s the stream never opened, and the read leaves exit_code at -1.
  exit_code >> end.exit_code;
  // The credits on the normal screen, and no picture left over them.
  for (const Clock::time_point until = Clock::now() + 10s; Clock::now() < until;) {
    std::optional<Image> shot = server.screenshot(window, shot_png);
    end.screenshot = end.screenshot || shot.has_value();
    // A set `wrong` means the picture was not found, which is success here; a failed screenshot
    // proves nothing and is retried.
    if (shot && find_enlarged(*shot, held, tolerance).wrong) {
      end.picture_gone = true;
      break;
    }
    std::this_thread::sleep_for(100ms);
  }
  return end;
}

}  // namespace terminal_test
