#pragma once
// The end of a run in a terminal's window on Xvfb: Space, held as a person holds it, then
// the exit code the shell around the program wrote, and the window looked at until the
// picture has gone from it.

#include <string>

#include "enlarged_match.hpp"
#include "x_harness.hpp"

namespace terminal_test {

struct RunEnd {
  bool keyed = false;         // the window took the focus and the key
  int exit_code = -1;         // -1: none was written
  bool screenshot = false;    // the window could be photographed after the end
  bool picture_gone = false;  // the last photograph no longer holds the picture
};

// `exit_file`: where the shell writes the exit code; `shot_png`: the photographs' file;
// `held`, `tolerance`: the picture as find_enlarged() looks for it.
RunEnd end_with_space(const window_test::XServer& server, const std::string& window, const std::string& exit_file,
                      const std::string& shot_png, const Image& held, int tolerance);

}  // namespace terminal_test
