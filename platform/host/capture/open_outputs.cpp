// Opens both outputs.
#include "host/capture/open_outputs.hpp"

namespace host {

// Opens the recorder before the trace and skips either one whose setting is empty; if the trace
// fails, `outputs` still holds the opened recorder.
bool open_outputs(const Settings& settings, Outputs& outputs, std::string& error, RecorderOpener open) {
  if (!settings.capture.empty()) {
    outputs.recorder = open(settings.capture, error);
    if (!outputs.recorder) return false;
  }
  if (!settings.trace.empty()) {
    outputs.trace = open_trace(settings.trace, error);
    if (!outputs.trace) return false;
  }
  return true;
}

}  // namespace host
