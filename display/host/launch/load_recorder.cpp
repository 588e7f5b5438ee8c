// Opens the capture from its module, only for a run that captures.
#include "host/launch/load_recorder.hpp"

#include "host/capture/capture_module.hpp"
#include "host/launch/module_loader.hpp"

namespace host {

std::unique_ptr<Recorder> load_recorder(const std::string& path, std::string& error) {
  std::string reason;
  auto open = reinterpret_cast<capture::ModuleEntry>(module_entry(capture::module_file, capture::module_entry, reason));
  if (open == nullptr) {
    error = "ZENDOK_CAPTURE: cannot load the capture module: " + reason;
    return nullptr;
  }
  char why[512] = "";
  std::unique_ptr<Recorder> recorder(open(path.c_str(), why, sizeof why));
  if (!recorder) error = why;
  return recorder;
}

}  // namespace host
