#pragma once
// The two videos behind the video module's entry (video_module.hpp).

#include <memory>
#include <string>

#include "host/machine/outputs.hpp"

namespace host::video {

// FILE.mkv: lossless (FFV1 in Matroska), every distinct picture once at its retrace's time.
std::unique_ptr<Recorder> open_lossless_recorder(const std::string& path, std::string& error);

}  // namespace host::video
