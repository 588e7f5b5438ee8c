/*
 * Offers no window display: the opener only sets an error and returns null.
 */
#include "display.hpp"

namespace host {

std::unique_ptr<Display> open_window_display(std::string& error) {
  error = "ZENDOK_DISPLAY=window: the window display is not built yet";
  return nullptr;
}

}  // namespace host
