// The floor of any program paced by a 70.086 Hz retrace clock: wakes at every retrace
// deadline and does nothing else, for SECONDS seconds.
//
//   paced_loop SECONDS
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 0;
  if (seconds <= 0) {
    fprintf(stderr, "usage: paced_loop SECONDS\n");
    return 2;
  }
  // The retrace period in nanoseconds: 1000 s / 70086 retraces.
  constexpr long long period = 1'000'000'000'000LL / 70'086;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const long long begin = start.tv_sec * 1'000'000'000LL + start.tv_nsec;
  for (long long n = 1; n * period < seconds * 1e9; ++n) {
    const long long deadline = begin + n * period;
    const timespec until{static_cast<time_t>(deadline / 1'000'000'000), static_cast<long>(deadline % 1'000'000'000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
  }
  return 0;
}
