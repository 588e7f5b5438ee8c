#pragma once
// Keystrokes as key events: the modifier keys pressed around the key, and, where the
// terminal does not report releases, a release made up shortly after each press.

#include <stdint.h>

#include <chrono>
#include <optional>
#include <vector>

#include "host/pc/key_event.hpp"
#include "host/terminal/key_decoder.hpp"

namespace host::terminal {

using Clock = std::chrono::steady_clock;

// Five retraces: how long a tapped key is held.
inline constexpr std::chrono::nanoseconds tap_length{71'341'494};

class KeyPresses {
 public:
  // Hands the sink the events of one keystroke at time `now`.
  void apply(const Keystroke& keystroke, Clock::time_point now, InputSink& sink);
  // Lets go of the tapped keys whose time is up.
  void release_due(Clock::time_point now, InputSink& sink);
  // When the next made-up release is due.
  std::optional<Clock::time_point> next_release() const;
  bool held(Key key) const;

 private:
  struct Held {
    Key key;
    uint8_t modifiers = 0;  // the modifier keys pressed for it
    std::optional<Clock::time_point> release_at;  // none: the terminal reports the release
  };
  void press_modifiers(uint8_t modifiers, InputSink& sink);
  void release(size_t index, InputSink& sink);
  std::vector<Held> held_;
};

}  // namespace host::terminal
