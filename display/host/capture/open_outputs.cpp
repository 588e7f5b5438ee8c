// Picks the capture form from ZENDOK_CAPTURE's path, and opens both outputs.
#include <strings.h>

#include "host/capture/outputs.hpp"
#include "host/capture/recorders.hpp"

namespace host {

namespace {

// Ignores case and needs at least one character before the suffix: "a.GIF" matches ".gif", but
// ".gif" alone does not.
bool ends_with(const std::string& text, const char* suffix) {
  size_t length = strlen(suffix);
  return text.size() > length && strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
}

}  // namespace

std::unique_ptr<Recorder> open_recorder(const std::string& path, std::string& error) {
  // The slash is tested first, so "shots.gif/" is a folder of pictures, not a GIF.
  if (!path.empty() && path.back() == '/') return open_folder_recorder(path, error);
  if (ends_with(path, ".gif")) return open_gif_recorder(path, error);
  if (ends_with(path, ".png")) return open_png_recorder(path, error);
  error = "ZENDOK_CAPTURE: \"" + path + "\" is none of FILE.gif, FILE.png or DIR/";
  return nullptr;
}

// An empty setting leaves its output unset, which is not an error. If the trace cannot be opened,
// the recorder already stored stays in outputs, and the caller's destruction of it ends the
// capture.
bool open_outputs(const Settings& settings, Outputs& outputs, std::string& error) {
  if (!settings.capture.empty()) {
    outputs.recorder = open_recorder(settings.capture, error);
    if (!outputs.recorder) return false;
  }
  if (!settings.trace.empty()) {
    outputs.trace = open_trace(settings.trace, error);
    if (!outputs.trace) return false;
  }
  return true;
}

}  // namespace host
