// The floor of a Windows program paced by a 70.086 Hz retrace clock, as the window paces
// itself: a waitable timer (high resolution where the system has it) set to every retrace
// deadline and waited for, nothing else, for SECONDS seconds.
//
//   paced_loop.exe SECONDS
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 0;
  if (seconds <= 0) {
    fprintf(stderr, "usage: paced_loop SECONDS\n");
    return 2;
  }
  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, newer than mingw-w64's headers.
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0x00000002, TIMER_ALL_ACCESS);
  if (timer == nullptr) {
    timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    timeBeginPeriod(1);
  }
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  // The retrace period in 100 ns units: 10^7 s / 70086 retraces... in whole nanoseconds first.
  constexpr long long period_ns = 1'000'000'000'000LL / 70'086;
  for (long long n = 1; n * period_ns < seconds * 1e9; ++n) {
    QueryPerformanceCounter(&now);
    const long long elapsed_ns = (now.QuadPart - start.QuadPart) * 1'000'000'000LL / frequency.QuadPart;
    const long long left = n * period_ns - elapsed_ns;
    if (left <= 0) continue;
    LARGE_INTEGER due;
    due.QuadPart = -(left / 100 > 0 ? left / 100 : 1);
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
    WaitForSingleObject(timer, INFINITE);
  }
  return 0;
}
