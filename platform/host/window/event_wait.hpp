#pragma once
// Sleeping on the window's X connection until the server has sent something or a deadline
// comes, to the nanosecond and in one system call, and pumping SDL's events only when
// something may have come: at 70 retraces a second, waiting in whole milliseconds and
// pumping before and after every wait is most of an idle window's cost.
//
// A sleep no longer than a retrace does not listen to the connection at all: whatever comes
// meanwhile (a key, the server's word that it took a picture) is read when the next retrace
// polls, as the intro reads the keyboard at its own pace anyway. Waking for each would cost
// a wake-up at every retrace, as much again as the sleep itself.

#include <chrono>

namespace host::window {

class EventWait {
 public:
  // The Xlib connection (a Display*) and its descriptor.
  EventWait(void* connection, int descriptor) : connection_(connection), descriptor_(descriptor) {}

  // Sleeps until the server has sent something, a signal came, or the deadline passed.
  // True unless it was the deadline alone: then there is nothing new to pump.
  bool sleep_until(std::chrono::steady_clock::time_point deadline);

  // Whether anything may be waiting, without sleeping: worth pumping SDL's events.
  bool something_waiting();

  // The display has talked to the server (drawn, pumped): replies may have brought events.
  void talked() { seen_idle_ = false; }

  // Events of this type are the display's own business: taken off the queue unseen, they
  // never make SDL pump.
  void ignore(int event_type) { ignored_type_ = event_type; }

  // The longest sleep that does not listen: a retrace (1 s / 70.086) and a little.
  static constexpr std::chrono::microseconds deaf_sleep_longest{15'000};

 private:
  // What is queued beyond ignored events.
  bool queued();

  void* connection_;
  int descriptor_;
  int ignored_type_ = -1;
  bool seen_idle_ = false;  // the last sleep timed out, and nobody has talked to the server since
};

}  // namespace host::window
