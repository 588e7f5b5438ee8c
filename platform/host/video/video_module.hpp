#pragma once
// The videos are a module of their own (zendok-video.so), beside the capture module and
// shaped like it, loaded only for a capture that ends in .mkv or .mp4: libavformat,
// libavcodec and the hundred libraries they bring stay out of every other run.

#include <stddef.h>

#include "host/machine/outputs.hpp"

// A recorder for ZENDOK_CAPTURE's `path` (FILE.mkv or FILE.mp4), or nullptr with a one-line
// error in `error` (`size` bytes, ended by a zero); the caller owns what it returns.
extern "C" host::Recorder* zendok_open_video_recorder(const char* path, char* error, size_t size);

namespace host::video {

inline constexpr const char* module_file = "zendok-video.so";
inline constexpr const char* module_entry = "zendok_open_video_recorder";
using ModuleEntry = decltype(&zendok_open_video_recorder);

// What to install when the module is missing or cannot be loaded.
inline constexpr const char* module_package =
    "install the zendok-intros-video package (in a source build: libavformat-dev, libavcodec-dev and "
    "libswscale-dev, then build again)";

}  // namespace host::video
