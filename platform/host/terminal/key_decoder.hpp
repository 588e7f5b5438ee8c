#pragma once
// Bytes from the terminal, turned into keystrokes and the terminal's replies.
//
// Understood: printable ASCII, control bytes (Enter, Tab, Backspace, Ctrl+letter, Ctrl-C
// as Ctrl-Break), Escape and Alt+key (ESC before a key), the CSI and SS3 sequences of
// cursor, edit, keypad and function keys with xterm modifier parameters, and the kitty
// keyboard protocol (CSI code;modifiers:event u) with its press, repeat and release events;
// and the replies to the queries: kitty keyboard flags, device attributes, and the kitty
// graphics reply (ESC _ G ... ESC \\).

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/pc/key_event.hpp"

namespace host::terminal {

inline constexpr uint8_t modifier_shift = 1;
inline constexpr uint8_t modifier_alt = 2;
inline constexpr uint8_t modifier_ctrl = 4;

enum class KeyAction : uint8_t {
  tap,      // a press the terminal will not report the release of
  press,    // down; its release will come
  repeat,   // held down, repeating
  release,  // up
  instant,  // down and up at once, after its modifiers (Ctrl-Break)
};

struct Keystroke {
  Key key;
  uint8_t modifiers = 0;
  KeyAction action = KeyAction::tap;
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

struct DecodedInput {
  enum class Kind : uint8_t { keystroke, keyboard_flags, device_attributes, graphics_reply, terminal_name };
  Kind kind = Kind::keystroke;
  Keystroke keystroke;
  unsigned flags = 0;  // keyboard_flags: the kitty protocol flags the terminal reports;
                       // graphics_reply: 1 when the terminal took the query's picture;
                       // device_attributes: 1 when they list sixel graphics (4);
                       // terminal_name: 0 for XTVERSION's reply, 1 for XTGETTCAP's
  std::string name;    // terminal_name: the terminal's name and version (XTVERSION), or its
                       // terminfo name (XTGETTCAP TN)
  friend bool operator==(const DecodedInput&, const DecodedInput&) = default;
};

// The longest CSI or SS3 sequence kept, ESC and final byte included: far more than any key
// or reply takes. A longer one is dropped, the rest of it as it comes, so that endless
// parameter bytes cost nothing but reading them.
inline constexpr size_t longest_escape = 128;

class KeyDecoder {
 public:
  // Appends what the bytes complete; an unfinished sequence is held for the next bytes.
  void feed(const uint8_t* bytes, size_t count, std::vector<DecodedInput>& out);
  void feed(const std::string& bytes, std::vector<DecodedInput>& out) {
    feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
  }
  // No more bytes came in time: what is held is taken as typed (ESC alone is Escape).
  void expire(std::vector<DecodedInput>& out);
  // An unfinished sequence is held, or the rest of one too long to keep is being dropped.
  bool waiting() const { return !pending_.empty() || dropping_ != Dropping::none; }
  // The terminal reports releases (kitty flag 2): a key sequence without an event type is
  // then a press whose release will come, not a tap. Plain bytes stay taps.
  void set_events_reported(bool reported) { events_reported_ = reported; }

 private:
  enum class Dropping : uint8_t { none, csi, ss3 };
  void decode(bool final, std::vector<DecodedInput>& out);
  size_t drop_rest(size_t at);
  std::string pending_;
  Dropping dropping_ = Dropping::none;
  bool events_reported_ = false;
};

}  // namespace host::terminal
