#pragma once
// The two videos behind the video module's entry (video_module.hpp).

#include <memory>
#include <string>

#include "host/machine/outputs.hpp"

namespace host::video {

// FILE.mkv: lossless (FFV1 in Matroska), every distinct picture once at its retrace's time.
std::unique_ptr<Recorder> open_lossless_recorder(const std::string& path, std::string& error);
// FILE.mp4: to share (H.264 in MP4, 1440 x 1080 at 60 frames a second), each frame the
// picture of its time as the window shows it.
std::unique_ptr<Recorder> open_shared_recorder(const std::string& path, std::string& error);

}  // namespace host::video
