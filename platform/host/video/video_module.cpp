// The entry point of the video module.
#include "host/video/video_module.hpp"

#include <stdio.h>

extern "C" {
#include <libavutil/log.h>
}

#include "host/settings/names.hpp"
#include "host/settings/quoted.hpp"
#include "host/video/video_recorders.hpp"

__attribute__((visibility("default"))) host::Recorder* zendok_open_video_recorder(const char* path, char* error,
                                                                                     size_t size) {
  // The libraries say nothing on standard error: a failure is the capture's one line.
  av_log_set_level(AV_LOG_QUIET);
  std::string why;
  std::unique_ptr<host::Recorder> recorder;
  switch (host::capture_form(path)) {
    case host::CaptureForm::lossless_video:
      recorder = host::video::open_lossless_recorder(path, why);
      break;
    case host::CaptureForm::shared_video:
      recorder = host::video::open_shared_recorder(path, why);
      break;
    default:
      why = "ZENDOK_CAPTURE: " + host::quoted(path) + " is neither FILE.mkv nor FILE.mp4";
      break;
  }
  if (!recorder) snprintf(error, size, "%s", why.c_str());
  return recorder.release();
}
