/*
 * Sorts a command line into a screensaver mode, an error, or neither. Text that does not look like
 * a /s, /p or /c switch comes back as mode none without an error, which leaves it to another
 * parser. Once the switch is recognised, a wrong remainder sets the error and the mode stays none,
 * so a caller must test the error before the mode.
 */
#include "host/launch/saver_arguments.hpp"

#include <stdlib.h>

#include "host/settings/quoted.hpp"

namespace host {

namespace {

// A window handle as Windows prints it for a screensaver: decimal; never 0.
bool window_handle(const std::string& text, uintptr_t& window) {
  if (text.empty() || text.size() > 20) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  window = static_cast<uintptr_t>(strtoull(text.c_str(), nullptr, 10));
  return window != 0;
}

}  // namespace

SaverRequest saver_request(const std::vector<std::string>& arguments, bool saver_file, const std::string& program) {
  SaverRequest request;
  if (arguments.empty()) {
    if (saver_file) request.mode = SaverRequest::Mode::settings;
    return request;
  }
  const std::string& first = arguments[0];
  if (first.size() < 2 || (first[0] != '/' && first[0] != '-') || first[1] == '-') return request;
  // Setting bit 0x20 lowers a letter: 'S' (0x53) becomes 's' (0x73).
  const char letter = static_cast<char>(first[1] | 0x20);
  if (letter != 's' && letter != 'p' && letter != 'c') return request;
  if (first.size() > 2 && first[2] != ':') return request;
  // The window after a colon or as the next argument.
  std::string window = first.size() > 3 ? first.substr(3) : "";
  // Counts the arguments consumed: "/p:1234" takes 1, "/p 1234" takes 2; anything beyond is
  // refused.
  size_t used = 1;
  if (window.empty() && arguments.size() > 1 && letter != 's') {
    window = arguments[1];
    used = 2;
  }
  const std::string switch_name = std::string("/") + letter;
  // /s takes no window, so "/s:5" is refused with ":5" quoted.
  if (arguments.size() > used || (letter == 's' && (first.size() > 2))) {
    request.error = program + ": " + switch_name + ": unexpected " +
                    quoted(arguments.size() > used ? arguments[used] : first.substr(2));
    return request;
  }
  if (letter == 's') {
    request.mode = SaverRequest::Mode::fullscreen;
  } else if (letter == 'p') {
    if (!window_handle(window, request.window)) {
      request.error = program + ": /p needs the preview window's handle (a decimal number), not " + quoted(window);
      return request;
    }
    request.mode = SaverRequest::Mode::preview;
  } else {
    // A bare /c passes with window 0, no owner.
    if (!window.empty() && !window_handle(window, request.window)) {
      request.error = program + ": /c: not a window's handle: " + quoted(window);
      return request;
    }
    request.mode = SaverRequest::Mode::settings;
  }
  return request;
}

}  // namespace host
