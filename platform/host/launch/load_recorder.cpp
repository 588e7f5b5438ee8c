// Opens the capture from its module, only for a run that captures: the videos from the
// video module, the rest from the capture module.
#include "host/launch/load_recorder.hpp"

#include <type_traits>

#include "host/capture/capture_module.hpp"
#include "host/launch/module_loader.hpp"
#include "host/settings/names.hpp"
#include "host/settings/quoted.hpp"
#include "host/video/video_module.hpp"

namespace host {

std::unique_ptr<Recorder> load_recorder(const std::string& path, std::string& error) {
  std::string reason;
  const bool video = is_video(capture_form(path));
  // Both modules' entries have the same shape.
  static_assert(std::is_same_v<capture::ModuleEntry, video::ModuleEntry>);
  auto open = reinterpret_cast<capture::ModuleEntry>(
      video ? module_entry(video::module_file, video::module_entry, reason)
            : module_entry(capture::module_file, capture::module_entry, reason));
  if (open == nullptr) {
    error = video ? "ZENDOK_CAPTURE: " + quoted(path) + ": a video needs " + video::module_file + ": " +
                        video::module_package + " (" + reason + ")"
                  : "ZENDOK_CAPTURE: cannot load the capture module: " + reason;
    return nullptr;
  }
  char why[512] = "";
  std::unique_ptr<Recorder> recorder(open(path.c_str(), why, sizeof why));
  if (!recorder) error = why;
  return recorder;
}

}  // namespace host
