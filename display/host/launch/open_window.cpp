#include "host/launch/open_window.hpp"

#include <stdlib.h>

#include "host/launch/module_loader.hpp"
#include "host/window/window_module.hpp"

namespace host {

namespace {

// A variable set to an empty value counts as unset.
bool set(const char* variable) {
  const char* value = getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::unique_ptr<Display> open_window_display(std::string& error) {
  // Without a graphical session the terminal display is the better choice; no need to
  // load anything to know.
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "ZENDOK_DISPLAY=window: no graphical display (DISPLAY and WAYLAND_DISPLAY are unset)";
    return nullptr;
  }
  std::string reason;
  auto open = reinterpret_cast<window::ModuleEntry>(module_entry(window::module_file, window::module_entry, reason));
  if (open == nullptr) {
    error = "ZENDOK_DISPLAY=window: cannot load the window display: " + reason;
    return nullptr;
  }
  char why[512] = "";
  std::unique_ptr<Display> display(open(why, sizeof why));
  if (!display) error = why;
  return display;
}

}  // namespace host
