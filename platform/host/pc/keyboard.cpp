#include "host/pc/keyboard.hpp"

#include <algorithm>

#include "host/pc/bios_keys.hpp"
#include "host/pc/keys.hpp"

namespace host {

void Keyboard::reset(bool enter_held) {
  *this = Keyboard{};
  port_ = enter_held ? keys::enter.make : static_cast<uint8_t>(keys::enter.make | 0x80);
  // Only the key script says Enter is still down, and only it lets that go.
  if (enter_held) held_.push_back({keys::enter, KeySource::script});
}

std::vector<Keyboard::HeldKey>::iterator Keyboard::held(Key key) {
  return std::find_if(held_.begin(), held_.end(), [key](const HeldKey& held) { return held.key == key; });
}

void Keyboard::queue(uint64_t t, std::initializer_list<uint8_t> bytes, bool waits_for_look) {
  uint64_t at = t;
  if (!queued_.empty()) at = std::max(at, queued_.back().time + keyboard_byte_ns);
  bool starts_event = true;
  for (uint8_t byte : bytes) {
    queued_.push_back({at, byte, waits_for_look, starts_event});
    waits_for_look = starts_event = false;
    at += keyboard_byte_ns;
  }
}

uint64_t Keyboard::due(const QueuedByte& queued) const {
  // Paused, the program is held in the BIOS, whose handler reads every byte as it comes.
  if (!queued.waits_for_look || !port_read_ || paused_) return queued.time;
  if (looked_at_) return std::max(queued.time, *looked_at_);
  return std::max(queued.time, delivered_at_ + release_wait_ns);
}

bool Keyboard::full_at(uint64_t t) const {
  unsigned waiting = 0;
  bool behind = false;  // once a byte is not on the port by t, nothing after it is either
  for (const QueuedByte& queued : queued_) {
    behind = behind || due(queued) > t;
    if (behind && queued.starts_event) ++waiting;
  }
  return waiting >= keyboard_buffer_keys;
}

void Keyboard::looked(uint64_t t) {
  port_read_ = true;
  if (!looked_at_) looked_at_ = t;
}

void Keyboard::key(KeyEvent event, uint64_t t, KeySource source) {
  const Key key = event.key;
  const bool ctrl_held = held(keys::left_ctrl) != held_.end() || held(keys::right_ctrl) != held_.end();
  const auto was = held(key);
  const bool was_held = was != held_.end();
  if (event.down) {
    // A full keyboard drops the press: for it the key never went down (or down again).
    if (full_at(t)) return;
    if (!was_held) held_.push_back({key, source});
  } else {
    if (!was_held) return;  // nothing to let go
    held_.erase(was);
  }
  if (key == keys::pause) {
    // Pause sends its whole sequence at the press, nothing at the release, and does not
    // repeat. With Ctrl held it is the Break key, whose make and break codes both go at the
    // press, so a held Break looks let go at once.
    if (!event.down || was_held) return;
    if (ctrl_held) {
      queue(t, {0xE0, 0x46, 0xE0, 0xC6});
    } else {
      queue(t, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    }
    return;
  }
  const uint8_t code = static_cast<uint8_t>(event.down ? key.make : key.make | 0x80);
  const bool waits_for_look = !event.down && source == KeySource::person;
  if (key.extended) {
    queue(t, {0xE0, code}, waits_for_look);
  } else {
    queue(t, {code}, waits_for_look);
  }
}

void Keyboard::release_all(uint64_t t) {
  for (size_t i = held_.size(); i-- > 0;) {
    if (held_[i].source == KeySource::person) key({held_[i].key, false}, t, KeySource::person);
  }
}

std::optional<uint64_t> Keyboard::next_byte_time() const {
  if (queued_.empty()) return std::nullopt;
  return due(queued_.front());
}

void Keyboard::deliver_until(uint64_t t) {
  while (!queued_.empty()) {
    const uint64_t at = due(queued_.front());
    if (at > t) break;
    const uint8_t byte = queued_.front().byte;
    const bool held_back = at > queued_.front().time;
    queued_.pop_front();
    // What came after a release that waited follows it a byte time apart, as on the wire.
    if (held_back) {
      uint64_t next = at + keyboard_byte_ns;
      for (QueuedByte& later : queued_) {
        if (later.time >= next) break;
        later.time = next;
        next += keyboard_byte_ns;
      }
    }
    delivered_at_ = at;
    looked_at_.reset();
    port_ = byte;
    receive(byte);
  }
}

uint16_t Keyboard::take_keystroke() {
  uint16_t keystroke = buffer_.front();
  buffer_.pop_front();
  return keystroke;
}

// The BIOS's INT 9 handler: one byte at a time.
void Keyboard::receive(uint8_t byte) {
  if (pause_bytes_left_ > 0) {
    // E1 1D 45 is Pause: the BIOS holds the program from there; E1 9D C5 come in meanwhile.
    --pause_bytes_left_;
    if (pause_bytes_left_ == 3 && byte == 0x45) paused_ = true;
    return;
  }
  if (byte == 0xE1) {
    pause_bytes_left_ = 5;
    return;
  }
  if (byte == 0xE0) {
    prefix_e0_ = true;
    return;
  }
  const Key key{static_cast<uint8_t>(byte & 0x7F), prefix_e0_};
  prefix_e0_ = false;
  key_went(key, (byte & 0x80) == 0);
}

void Keyboard::key_went(Key key, bool down) {
  switch (key.make) {
    case keys::left_shift.make:
      if (!key.extended) left_shift_ = down;
      return;
    case keys::right_shift.make:
      if (!key.extended) right_shift_ = down;
      return;
    case keys::left_ctrl.make:
      (key.extended ? right_ctrl_ : left_ctrl_) = down;
      return;
    case keys::left_alt.make:
      (key.extended ? right_alt_ : left_alt_) = down;
      return;
    case keys::caps_lock.make:
      if (down) caps_lock_ = !caps_lock_;
      return;
    case keys::num_lock.make:
      if (down && !key.extended) num_lock_ = !num_lock_;
      return;
    case keys::scroll_lock.make:
      if (!down) return;
      if (key.extended) {
        if (paused_) {
          paused_ = false;  // the BIOS ends a pause before it looks for Ctrl-Break
        } else if (left_ctrl_ || right_ctrl_) {
          buffer_.clear();
          buffer_.push_back(0);
          break_flag_ = true;
        }
      } else {
        scroll_lock_ = !scroll_lock_;
      }
      return;
    default:
      break;
  }
  if (!down) return;
  if (paused_) {
    paused_ = false;  // the key that ends a pause is not stored
    return;
  }
  const Modifiers modifiers{left_shift_ || right_shift_, left_ctrl_ || right_ctrl_, left_alt_ || right_alt_,
                            caps_lock_, num_lock_};
  std::optional<uint16_t> keystroke = bios_keystroke(key, modifiers);
  if (keystroke && buffer_.size() < bios_buffer_room) buffer_.push_back(*keystroke);
}

}  // namespace host
