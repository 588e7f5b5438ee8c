#pragma once
// The host programs take few options, and say so: --help and --version answer on standard
// output; --fullscreen and --keep-last-screen shape the intro's own window; the
// screensaver's arguments (--root, --window-id ID, in any order, the number winning) play
// the intro in a window given to it; anything else is refused before the intro starts.

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Where a screensaver run draws: nowhere of its own choosing outside that mode.
enum class SaverWindow {
  none,   // not a screensaver run: the intro plays as ZENDOK_DISPLAY says
  root,   // --root: the window in XSCREENSAVER_WINDOW, else the screen's root window
  given,  // --window-id ID
};

struct ArgumentAnswer {
  bool run = true;     // no arguments, or the screensaver's: play the intro
  int exit_code = 0;   // otherwise: end with this code
  std::string out;     // for standard output
  std::string error;   // one line for standard error
  SaverWindow saver = SaverWindow::none;
  uint32_t window = 0;  // the window of --window-id
  bool fullscreen = false;        // --fullscreen: the window starts fullscreen
  bool keep_last_screen = false;  // --keep-last-screen: the window stays on the last screen until a key
};

// An X window's number as a screensaver names it: decimal, or hexadecimal after 0x; never
// 0 (no window) and within the 32 bits of the X protocol. Nothing for anything else.
std::optional<uint32_t> window_number(std::string_view text);

// What `program` (lumora, vusk or zendok) answers to its command-line arguments.
ArgumentAnswer answer_arguments(std::string_view program, std::string_view version,
                                const std::vector<std::string_view>& arguments);

// The --help text of a program.
std::string usage_text(std::string_view program, std::string_view version);

}  // namespace host
