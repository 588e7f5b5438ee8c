/*
 * Offers no terminal display: the opener only sets an error and returns null.
 */
#include "display.hpp"

namespace host {

std::unique_ptr<Display> open_terminal_display(std::string& error) {
  error = "ZENDOK_DISPLAY=terminal: the terminal display is not built yet";
  return nullptr;
}

}  // namespace host
