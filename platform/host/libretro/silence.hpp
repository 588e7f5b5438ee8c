#pragma once
// The intros are silent, but a frontend that paces itself by the audio it is handed wants
// some: stereo silence at 44.1 kHz, as many samples each retrace as keep the count exact
// at 70.086 retraces a second.

#include <stdint.h>

#include "host/pc/retrace_timing.hpp"

namespace host::libretro {

inline constexpr unsigned silence_rate = 44100;

// The sample frames due with retrace n (1, 2, ...): the first n retraces hand over
// floor(n * rate / 70.086) in all.
constexpr unsigned silence_frames(uint64_t n) {
  const auto through = [](uint64_t retraces) { return retraces * silence_rate * 1000 / retraces_per_1000_seconds; };
  return static_cast<unsigned>(through(n) - through(n - 1));
}

}  // namespace host::libretro
