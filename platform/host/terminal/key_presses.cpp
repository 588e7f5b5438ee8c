/*
 * Turns each keystroke into key-down and key-up events for the sink, with the modifier keys it
 * needs around it. Ordinary keys go down at once and stay in held_ until a reported release or
 * their own deadline; instant keys that need fresh modifiers queue in instants_ until those have
 * been down long enough. Nothing here runs a timer: the caller passes the time in, and release_due
 * must be called for made-up events to go out, next_release telling when.
 */
#include "host/pc/keys.hpp"
#include "host/terminal/key_presses.hpp"

#include "host/terminal/key_table.hpp"

namespace host::terminal {

namespace {

struct Modifier {
  uint8_t bit;
  Key key;
};
// Pressed in this order and let go in reverse, so Ctrl goes down first and up last.
constexpr Modifier modifier_keys[3] = {
    {modifier_ctrl, keys::left_ctrl}, {modifier_alt, keys::left_alt}, {modifier_shift, keys::left_shift}};

}  // namespace

bool KeyPresses::held(Key key) const {
  for (const Held& h : held_) {
    if (h.key == key) return true;
  }
  return false;
}

void KeyPresses::press_modifiers(uint8_t modifiers, InputSink& sink) {
  for (const Modifier& m : modifier_keys) {
    if ((modifiers & m.bit) && !held(m.key)) sink.key({m.key, true});
  }
}

// The entry is copied and erased before the modifiers are looked at, so the key that goes up
// doesn't count as one still needing them. With Ctrl+A and Ctrl+B both down, releasing A leaves
// Ctrl down for B.
void KeyPresses::release(size_t index, InputSink& sink) {
  Held gone = held_[index];
  held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
  sink.key({gone.key, false});
  // A modifier goes up once no other held key still needs it, unless the terminal reported
  // it as a key of its own: then its own release lets it go.
  for (int i = 2; i >= 0; --i) {
    const Modifier& m = modifier_keys[i];
    if (!(gone.modifiers & m.bit) || held(m.key)) continue;
    bool needed = false;
    for (const Held& h : held_) needed = needed || (h.modifiers & m.bit);
    if (!needed) sink.key({m.key, false});
  }
}

void KeyPresses::apply(const Keystroke& keystroke, Clock::time_point now, InputSink& sink) {
  // An index equal to the size means the key is not held.
  size_t index = held_.size();
  for (size_t i = 0; i < held_.size(); ++i) {
    if (held_[i].key == keystroke.key) index = i;
  }
  bool is_held = index < held_.size();
  switch (keystroke.action) {
    case KeyAction::instant: {
      // A second one while the first still waits is the same press.
      for (const Instant& waiting : instants_) {
        if (waiting.key == keystroke.key) return;
      }
      // Modifiers already down (reported by the terminal) need no lead.
      uint8_t fresh = 0;
      for (const Modifier& m : modifier_keys) {
        if ((keystroke.modifiers & m.bit) && !held(m.key) && !instant_pressed(m.bit)) fresh |= m.bit;
      }
      press_modifiers(fresh, sink);
      Instant instant{keystroke.key, fresh, fresh != 0 ? now + instant_lead : now};
      // With nothing to wait for and no queue it goes out now; otherwise it joins the back, even
      // if due at once, so instant keys keep their order.
      if (fresh == 0 && instants_.empty()) {
        send_instant(instant, sink);
      } else {
        instants_.push_back(instant);
      }
      return;
    }
    case KeyAction::release:
      if (is_held) release(index, sink);
      return;
    case KeyAction::tap:
    case KeyAction::press:
    case KeyAction::repeat: {
      std::optional<Clock::time_point> release_at;
      if (keystroke.action == KeyAction::tap) release_at = now + tap_length;
      if (is_held) {
        // Pressed again while down: the keyboard's auto-repeat, held a while longer.
        sink.key({keystroke.key, true});
        // A tap at 0 ms repeated at 50 ms is let go near 121 ms instead of 71. A key whose release
        // the terminal reports gets no deadline from a later tap.
        if (held_[index].release_at && release_at) held_[index].release_at = release_at;
        return;
      }
      uint8_t fresh = 0;
      for (const Modifier& m : modifier_keys) {
        bool already = false;
        for (const Held& h : held_) already = already || (h.modifiers & m.bit);
        if ((keystroke.modifiers & m.bit) && !already) fresh |= m.bit;
      }
      press_modifiers(fresh, sink);
      sink.key({keystroke.key, true});
      // All the keystroke's modifiers are stored, not just the fresh ones, so whichever key goes
      // up last lets them go.
      held_.push_back(Held{keystroke.key, keystroke.modifiers, release_at});
      return;
    }
  }
}

bool KeyPresses::instant_pressed(uint8_t bit) const {
  for (const Instant& instant : instants_) {
    if (instant.modifiers & bit) return true;
  }
  return false;
}

void KeyPresses::send_instant(const Instant& instant, InputSink& sink) {
  sink.key({instant.key, true});
  sink.key({instant.key, false});
  for (int i = 2; i >= 0; --i) {
    const Modifier& m = modifier_keys[i];
    if ((instant.modifiers & m.bit) && !held(m.key) && !instant_pressed(m.bit)) sink.key({m.key, false});
  }
}

void KeyPresses::release_due(Clock::time_point now, InputSink& sink) {
  // In the order they came; each waits for the one before it.
  while (!instants_.empty() && instants_.front().due <= now) {
    // Copied and taken off the queue first, or instant_pressed would find this very entry and its
    // modifiers would stay down.
    const Instant instant = instants_.front();
    instants_.erase(instants_.begin());
    send_instant(instant, sink);
  }
  for (size_t i = 0; i < held_.size();) {
    if (held_[i].release_at && *held_[i].release_at <= now) {
      release(i, sink);
    } else {
      // Only a kept entry moves the index on; release erases, which shifts the next entry into
      // place i.
      ++i;
    }
  }
}

std::optional<Clock::time_point> KeyPresses::next_release() const {
  std::optional<Clock::time_point> next;
  // Only the front counts, as release_due sends nothing from behind it.
  if (!instants_.empty()) next = instants_.front().due;
  for (const Held& h : held_) {
    if (h.release_at && (!next || *h.release_at < *next)) next = h.release_at;
  }
  return next;
}

}  // namespace host::terminal
