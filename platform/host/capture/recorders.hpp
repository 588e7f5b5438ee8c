#pragma once
// The forms of capture behind open_recorder.

#include <memory>
#include <string>

#include "host/machine/outputs.hpp"

namespace host {

// FILE.gif: every retrace picture as one frame of an animated GIF, streamed to disk.
std::unique_ptr<Recorder> open_gif_recorder(const std::string& path, std::string& error);
// FILE.apng: every distinct picture once on the 720 x 400 canvas, at the exact retrace rate.
std::unique_ptr<Recorder> open_apng_recorder(const std::string& path, std::string& error);
// FILE.webp: the same as a lossless animated WebP, in whole milliseconds.
std::unique_ptr<Recorder> open_webp_recorder(const std::string& path, std::string& error);
// FILE.png: the last retrace picture.
std::unique_ptr<Recorder> open_png_recorder(const std::string& path, std::string& error);
// DIR/: one PNG per retrace picture, DIR/NNNNNN.png by retrace number.
std::unique_ptr<Recorder> open_folder_recorder(const std::string& path, std::string& error);

}  // namespace host
