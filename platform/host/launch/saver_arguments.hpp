#pragma once
// Windows' screensaver arguments, as the control panel and the system give them to a .scr:
// /s (play, fullscreen), /p HWND (the preview, drawn into the panel's window), /c or
// /c:HWND (the settings). Any letter case, '-' for '/', and "/p:HWND" as "/p HWND".

#include <stdint.h>

#include <string>
#include <vector>

namespace host {

struct SaverRequest {
  enum class Mode { none, fullscreen, preview, settings };
  Mode mode = Mode::none;  // none: not a screensaver's arguments, or an error
  uintptr_t window = 0;    // the preview's window, or the settings dialog's owner
  std::string error;       // one line for standard error, when the arguments are wrong
};

// The request of `arguments`; a program named *.scr (`saver_file`) given none shows its
// settings, as Windows asks with "Configure".
SaverRequest saver_request(const std::vector<std::string>& arguments, bool saver_file, const std::string& program);

}  // namespace host
