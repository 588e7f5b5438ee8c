// Opens the window display from its module, found beside the program (the build tree) or
// in lib/zendok/ beside the program's bin/ folder (an installed program). Loaded only now,
// so a run in the terminal or headless never loads SDL2.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "host/machine/display.hpp"
#include "host/window/window_module.hpp"

namespace host {

namespace {

bool set(const char* variable) {
  const char* value = getenv(variable);
  return value != nullptr && *value != '\0';
}

// The folder this program lies in, from the kernel's own link to it.
std::string program_folder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string program(path, static_cast<size_t>(length));
  size_t slash = program.rfind('/');
  return slash == std::string::npos ? "." : program.substr(0, slash);
}

}  // namespace

std::unique_ptr<Display> open_window_display(std::string& error) {
  // Without a graphical session the terminal display is the better choice; no need to
  // load anything to know.
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "ZENDOK_DISPLAY=window: no graphical display (DISPLAY and WAYLAND_DISPLAY are unset)";
    return nullptr;
  }
  const std::string folder = program_folder();
  void* module = nullptr;
  std::string reason;
  for (const std::string& path : {folder + "/" + window::module_file, folder + "/../lib/zendok/" + window::module_file}) {
    // Never closed: SDL's threads and handlers live as long as the program.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) break;
    // A module that is there but cannot be loaded (its SDL2 missing, say) says more than
    // the one that is not there at all.
    if (reason.empty() || access(path.c_str(), F_OK) == 0) reason = dlerror();
  }
  if (module == nullptr) {
    error = "ZENDOK_DISPLAY=window: cannot load the window display: " + reason;
    return nullptr;
  }
  auto open = reinterpret_cast<window::ModuleEntry>(dlsym(module, window::module_entry));
  if (open == nullptr) {
    error = std::string("ZENDOK_DISPLAY=window: cannot load the window display: ") + dlerror();
    return nullptr;
  }
  char why[512] = "";
  std::unique_ptr<Display> display(open(why, sizeof why));
  if (!display) error = why;
  return display;
}

}  // namespace host
