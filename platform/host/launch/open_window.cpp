/*
 * Opens window displays through the separately loaded window module, for normal runs and for
 * screensavers. Both entry points check the environment first, so that a run with no display fails
 * without loading the module, then fill a request and share one path to it.
 */
#include "host/launch/open_window.hpp"

#include <stdlib.h>

#include "host/launch/module_loader.hpp"
#include "host/launch/program_name.hpp"
#include "host/window/window_module.hpp"

namespace host {

namespace {

bool set(const char* variable) {
  const char* value = getenv(variable);
  return value != nullptr && *value != '\0';
}

std::unique_ptr<Display> open_from_module(const ZendokWindowRequest& request, const std::string& asked,
                                          std::string& error) {
  std::string reason;
  // The loader returns an untyped pointer; the cast relies on the module's entry having exactly
  // this signature.
  auto open = reinterpret_cast<window::ModuleEntry>(module_entry(window::module_file, window::module_entry, reason));
  if (open == nullptr) {
    error = asked + ": cannot load the window display: " + reason;
    return nullptr;
  }
  // The module reports failure as text in this fixed buffer; it starts empty so that it is a valid
  // string even if nothing is written.
  char why[512] = "";
  std::unique_ptr<Display> display(open(&request, why, sizeof why));
  if (!display) error = why;
  return display;
}

}  // namespace

// SDL_VIDEODRIVER alone is enough to go on, since SDL may be told to use a driver that needs
// neither of the other two.
std::unique_ptr<Display> open_window_display(std::string& error, const WindowWishes& wishes) {
  // Without a graphical session the terminal display is the better choice; no need to
  // load anything to know.
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "ZENDOK_DISPLAY=window: no graphical display (DISPLAY and WAYLAND_DISPLAY are unset)";
    return nullptr;
  }
  return open_from_module({program_name, 0, 0, wishes.fullscreen ? 1 : 0, wishes.keep_last_screen ? 1 : 0},
                          "ZENDOK_DISPLAY=window", error);
}

std::unique_ptr<Display> open_saver_display(uint32_t window, std::string& error) {
  // A screensaver's window is an X window.
  if (!set("DISPLAY")) {
    error = std::string(program_name) + ": a screensaver draws on an X display, and DISPLAY is unset";
    return nullptr;
  }
  // Window 0 stands for the root window, which the third field flags with 1.
  return open_from_module({program_name, window, window == 0 ? 1 : 0, 0, 0}, program_name, error);
}

}  // namespace host
