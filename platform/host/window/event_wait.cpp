#include "host/window/event_wait.hpp"

#include <X11/Xlib.h>
#include <errno.h>
#include <poll.h>
#include <time.h>

namespace host::window {

namespace {

::Display* x_display(void* connection) { return static_cast<::Display*>(connection); }

timespec as_timespec(std::chrono::nanoseconds nanoseconds) {
  timespec time{};
  time.tv_sec = static_cast<time_t>(nanoseconds.count() / 1'000'000'000);
  time.tv_nsec = static_cast<long>(nanoseconds.count() % 1'000'000'000);
  return time;
}

}  // namespace

bool EventWait::queued() {
  ::Display* display = x_display(connection_);
  while (XEventsQueued(display, QueuedAlready) > 0) {
    XEvent event;
    XPeekEvent(display, &event);
    if (event.type != ignored_type_) return true;
    XNextEvent(display, &event);
  }
  return false;
}

bool EventWait::something_waiting() {
  // A sleep that just timed out saw nothing come; anything arriving since wakes the next.
  if (seen_idle_) return false;
  // Events may have been read off the connection already, while waiting for a reply: they
  // wait in Xlib's queue or in the one beneath it, which only reading moves up.
  return XEventsQueued(x_display(connection_), QueuedAfterReading) > 0 && queued();
}

bool EventWait::sleep_until(std::chrono::steady_clock::time_point deadline) {
  seen_idle_ = false;
  ::Display* display = x_display(connection_);
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left > std::chrono::steady_clock::duration::zero() && left <= deaf_sleep_longest) {
    // Requests still in Xlib's buffer go out first. The steady clock is the monotonic one.
    XFlush(display);
    const timespec until = as_timespec(deadline.time_since_epoch());
    return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR;  // a signal: look
  }
  // Requests still in Xlib's buffer go out first, or their answers would never come; events
  // read off the connection already would not wake the sleep.
  if (XPending(display) > 0 && queued()) return true;
  if (left <= std::chrono::steady_clock::duration::zero()) return false;
  struct timespec timeout = as_timespec(std::chrono::duration_cast<std::chrono::nanoseconds>(left));
  struct pollfd connection = {descriptor_, POLLIN, 0};
  const int ready = ppoll(&connection, 1, &timeout, nullptr);
  seen_idle_ = ready == 0;
  return ready != 0;  // readable, or a signal
}

}  // namespace host::window
