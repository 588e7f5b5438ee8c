#pragma once
// The retrace timeline of the substitute adapter, in nanoseconds since the program started.
//
// A VGA in modes 0x03 and 0x13 draws 449 lines per picture at 31.469 kHz: 70.086 pictures a
// second. Retrace number n (n = 1, 2, ...) begins at n * 10^12 / 70086 ns and lasts two
// lines; bit 3 of port 3DAh reads 1 during it. The program starts at time 0, while the
// adapter is drawing the first picture.

#include <stdint.h>

namespace host {

inline constexpr uint64_t retraces_per_1000_seconds = 70086;
inline constexpr uint64_t nanoseconds_per_second = 1'000'000'000;

// Start of retrace n.
constexpr uint64_t retrace_start_ns(uint64_t n) {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(n) * nanoseconds_per_second * 1000 /
                               retraces_per_1000_seconds);
}

// How long a BIOS mode set keeps the program: it reprograms the adapter and clears video
// memory, long enough for a key event already on its way (1 ms a byte) to arrive first.
inline constexpr uint64_t mode_set_ns = 3'000'000;

// Length of one retrace: two of the 449 lines of a picture.
inline constexpr uint64_t retrace_length_ns = nanoseconds_per_second * 1000 * 2 / (retraces_per_1000_seconds * 449);

constexpr uint64_t retrace_end_ns(uint64_t n) { return retrace_start_ns(n) + retrace_length_ns; }

// The number of retraces begun at or before time t.
constexpr uint64_t retraces_begun_by(uint64_t t) {
  uint64_t n = static_cast<uint64_t>(static_cast<unsigned __int128>(t) * retraces_per_1000_seconds /
                                     (nanoseconds_per_second * 1000));
  while (retrace_start_ns(n + 1) <= t) ++n;
  while (n > 0 && retrace_start_ns(n) > t) --n;
  return n;
}

constexpr bool in_retrace(uint64_t t) {
  uint64_t n = retraces_begun_by(t);
  return n > 0 && t < retrace_end_ns(n);
}

}  // namespace host
