// The last screen on a terminal: standard output, when it is one, as wide as it is.
#include <errno.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "host/terminal/last_screen.hpp"

namespace host::terminal {

void print_last_screen(const Adapter& adapter) {
  if (adapter.graphics() || !isatty(STDOUT_FILENO)) return;
  uint16_t columns = 80;
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col != 0) columns = size.ws_col;
  std::string text = last_screen_text(adapter, colour_depth_from(getenv("COLORTERM"), getenv("TERM")), columns);
  for (size_t at = 0; at < text.size();) {
    ssize_t n = write(STDOUT_FILENO, text.data() + at, text.size() - at);
    if (n > 0) {
      at += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

}  // namespace host::terminal
