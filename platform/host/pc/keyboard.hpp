#pragma once
// The keyboard controller and the BIOS keyboard handler behind it.
//
//   port 60h      the last byte the keyboard sent: make code, make + 80h on release, E0h/E1h prefixes.
//                 Bytes of one event arrive a byte time apart, as on the wire.
//   BIOS buffer   at most 15 keystrokes of (scan code << 8 | character); Shift, Ctrl, Alt and the
//                 lock keys store nothing; a full buffer drops the keystroke.
//   Ctrl-Break    Ctrl held + Pause sends E0 46 E0 C6 at the press: on E0 46 the buffer is
//                 emptied, one empty keystroke stored and the break flag set.
//   Pause         without Ctrl, E1 1D 45 holds the program in the BIOS (paused()) until the
//                 next key other than Shift, Ctrl, Alt and the lock keys goes down; that key
//                 ends the pause and stores nothing, a Ctrl-Break included, as a PC's BIOS.
//
// A person's key (from a display) cannot be stamped with the time it really went down and
// up: a program stopped or descheduled through a whole press gets both at once. So the
// release of such a key waits until the program has read the port since the byte before
// it came, and a press reaches every program that looks at the port. A program that reads
// the port no more waits at most release_wait_ns of its own time, and one held by Pause waits
// not at all: the BIOS reads every byte then. The key script's events keep their exact times.
//
// The keyboard holds at most keyboard_buffer_keys events its controller has not taken yet and
// drops the keys that come while it is full, as a PC's does, so that a flood (thousands of
// taps at once) delays the next key by a few byte times, not by the whole flood. A release is
// kept whenever its press went through, so no key stays down for the BIOS.

#include <stdint.h>

#include <deque>
#include <optional>
#include <vector>

#include "host/pc/key_event.hpp"
#include "host/pc/retrace_timing.hpp"

namespace host {

// A Ctrl-Break the substitute makes up (the key script's ctrl-break, the terminal's Ctrl-C
// and SIGINT) holds Ctrl this long before Pause goes down, as a hand does: two retraces, so
// a program that reads port 60h once a retrace sees Ctrl go down before the Break's codes.
inline constexpr uint64_t made_up_break_lead_ns = retrace_start_ns(2);

// One byte from the keyboard takes about a millisecond on the wire (11 bits at 10-16 kHz).
inline constexpr uint64_t keyboard_byte_ns = 1'000'000;
inline constexpr unsigned bios_buffer_room = 15;
// The longest a person's release waits for a look at the port.
inline constexpr uint64_t release_wait_ns = 1'000'000'000;
// The events a PC's keyboard holds while its controller's one byte is unread.
inline constexpr unsigned keyboard_buffer_keys = 16;

// Who made a key event: the key script, played at its exact times, or a person at a
// display, whose releases wait for the program to have seen the press.
enum class KeySource { script, person };

class Keyboard {
 public:
  // The state at program start: Enter just released (port 9Ch), or still held (1Ch).
  void reset(bool enter_held);

  // A key event at time t: its bytes are queued for delivery.
  void key(KeyEvent event, uint64_t t, KeySource source = KeySource::script);
  // Every key a person holds let go at time t (the window lost the focus); the key script's
  // stay down until the script lets them go.
  void release_all(uint64_t t);

  // The program read port 60h at time t.
  void looked(uint64_t t);

  // The delivery time of the next queued byte, if any.
  std::optional<uint64_t> next_byte_time() const;
  // Delivers every byte due at or before t to the port and the BIOS handler.
  void deliver_until(uint64_t t);

  uint8_t port() const { return port_; }

  bool buffer_empty() const { return buffer_.empty(); }
  uint16_t take_keystroke();
  void clear_buffer() { buffer_.clear(); }

  bool break_flag() const { return break_flag_; }
  void clear_break_flag() { break_flag_ = false; }

  // Pause holds the program in the BIOS.
  bool paused() const { return paused_; }

 private:
  struct QueuedByte {
    uint64_t time;
    uint8_t byte;
    bool waits_for_look = false;  // the first byte of a person's release
    bool starts_event = false;    // the first byte of a key event
  };
  struct HeldKey {
    Key key;
    KeySource source;  // who pressed it
  };

  void queue(uint64_t t, std::initializer_list<uint8_t> bytes, bool waits_for_look = false);
  uint64_t due(const QueuedByte& queued) const;
  bool full_at(uint64_t t) const;
  void receive(uint8_t byte);
  void key_went(Key key, bool down);
  std::vector<HeldKey>::iterator held(Key key);

  uint8_t port_ = 0x9C;
  std::deque<QueuedByte> queued_;
  std::deque<uint16_t> buffer_;
  std::vector<HeldKey> held_;  // as the keyboard sees them
  bool break_flag_ = false;

  // What a person's release waits for.
  bool port_read_ = false;             // the program has read the port at all
  uint64_t delivered_at_ = 0;          // the last byte's time on the port
  std::optional<uint64_t> looked_at_;  // the first read of the port since then

  // The BIOS handler's state.
  bool prefix_e0_ = false;
  unsigned pause_bytes_left_ = 0;
  bool paused_ = false;
  bool left_shift_ = false, right_shift_ = false, left_ctrl_ = false, right_ctrl_ = false;
  bool left_alt_ = false, right_alt_ = false;
  bool caps_lock_ = false, num_lock_ = false, scroll_lock_ = false;
};

}  // namespace host
