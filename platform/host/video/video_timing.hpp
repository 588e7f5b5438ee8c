#pragma once
// Where the retraces fall on a video's clock.
//
// The recording (.mkv) holds each new picture at its retrace's start, n * 10^12 / 70086 ns,
// in the whole milliseconds Matroska's muxer keeps (rounded to the nearest: off by less
// than 0.5 ms). A frame lasts from its own rounded start to the next one's, so the
// roundings never add up, and the last lasts to the start of the retrace after the last one
// recorded: the file is as long as the run's retraces and the 2 s of the screen the program
// left, which the machine records after it (docs/recordings.md).
//
// The copy to share (.mp4) has a frame every 1/60 s, each showing the picture of the
// latest retrace begun by its time, as a 60 Hz display shows the intro; before the first
// retrace it shows the first picture.

#include <stdint.h>

#include "host/pc/retrace_timing.hpp"

namespace host::video {

// The start of retrace n in milliseconds, rounded to the nearest.
constexpr int64_t retrace_start_ms(uint64_t n) {
  return static_cast<int64_t>((n * 2'000'000 + retraces_per_1000_seconds) / (2 * retraces_per_1000_seconds));
}

inline constexpr uint64_t shared_frames_per_second = 60;

// The first 60 Hz frame at or after the start of retrace n: the smallest k with
// k / 60 >= n * 1000 / 70086.
constexpr uint64_t first_frame_from(uint64_t n) {
  const uint64_t scaled = n * 1000 * shared_frames_per_second;
  return (scaled + retraces_per_1000_seconds - 1) / retraces_per_1000_seconds;
}

// The 60 Hz frames that show retrace n's picture: [first, end).
struct FrameSpan {
  uint64_t first = 0;
  uint64_t end = 0;
};
constexpr FrameSpan frames_showing(uint64_t n) { return {n <= 1 ? 0 : first_frame_from(n), first_frame_from(n + 1)}; }

}  // namespace host::video
