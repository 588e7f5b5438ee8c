#pragma once
// Keystrokes as key events: the modifier keys pressed around the key, and, where the
// terminal does not report releases, a release made up shortly after each press. An
// instant keystroke (Ctrl-C as Ctrl-Break) holds its modifiers down a while before the key,
// as a hand does, so a program that looks at the keyboard port once a retrace sees them.

#include <stdint.h>

#include <chrono>
#include <optional>
#include <vector>

#include "host/pc/key_event.hpp"
#include "host/pc/keyboard.hpp"
#include "host/terminal/key_decoder.hpp"

namespace host::terminal {

using Clock = std::chrono::steady_clock;

// Five retraces: how long a tapped key is held.
inline constexpr std::chrono::nanoseconds tap_length{71'341'494};
// How long an instant keystroke's modifiers are down before its key.
inline constexpr std::chrono::nanoseconds instant_lead{made_up_break_lead_ns};

class KeyPresses {
 public:
  // Hands the sink the events of one keystroke at time `now`.
  void apply(const Keystroke& keystroke, Clock::time_point now, InputSink& sink);
  // Lets go of the tapped keys whose time is up, and sends the instant keys whose
  // modifiers have been down long enough.
  void release_due(Clock::time_point now, InputSink& sink);
  // When the next made-up event is due.
  std::optional<Clock::time_point> next_release() const;
  bool held(Key key) const;

 private:
  struct Held {
    Key key;
    uint8_t modifiers = 0;  // the modifier keys pressed for it
    std::optional<Clock::time_point> release_at;  // none: the terminal reports the release
  };
  struct Instant {
    Key key;
    uint8_t modifiers = 0;  // pressed for it, let go after it
    Clock::time_point due;
  };
  void press_modifiers(uint8_t modifiers, InputSink& sink);
  void release(size_t index, InputSink& sink);
  void send_instant(const Instant& instant, InputSink& sink);
  // Whether a waiting instant keystroke holds this modifier down.
  bool instant_pressed(uint8_t bit) const;
  std::vector<Held> held_;
  std::vector<Instant> instants_;
};

}  // namespace host::terminal
