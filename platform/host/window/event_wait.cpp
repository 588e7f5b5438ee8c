#include "host/window/event_wait.hpp"

#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

namespace host::window {

namespace {

::Display* x_display(void* connection) { return static_cast<::Display*>(connection); }

}  // namespace

bool EventWait::something_waiting() {
  // A sleep that just timed out saw nothing come; anything arriving since wakes the next.
  if (seen_idle_) return false;
  // Events may have been read off the connection already, while waiting for a reply: they
  // wait in Xlib's queue or in the one beneath it, which only reading moves up.
  return XEventsQueued(x_display(connection_), QueuedAfterReading) > 0;
}

bool EventWait::sleep_until(std::chrono::steady_clock::time_point deadline) {
  seen_idle_ = false;
  // Requests still in Xlib's buffer go out first, or their answers would never come; events
  // read off the connection already would not wake the sleep.
  if (XPending(x_display(connection_)) > 0) return true;
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return false;
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  struct timespec timeout {};
  timeout.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
  timeout.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
  struct pollfd connection = {descriptor_, POLLIN, 0};
  const int ready = ppoll(&connection, 1, &timeout, nullptr);
  seen_idle_ = ready == 0;
  return ready != 0;  // readable, or a signal
}

}  // namespace host::window
