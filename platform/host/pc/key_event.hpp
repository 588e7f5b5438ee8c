#pragma once
// A physical key as the keyboard controller names it, and one key event from a display
// or the key script.

#include <stdint.h>

#include <string>

namespace host {

// A key: its set-1 make code, and whether the keyboard sends 0xE0 ahead of its codes.
// keys.hpp names them all.
struct Key {
  uint8_t make = 0;
  bool extended = false;
  friend constexpr bool operator==(Key, Key) = default;
};

struct KeyEvent {
  Key key;
  bool down = true;  // false: the key was let go
};

// Where displays hand their input.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // A key went down (again, for auto-repeat) or came up.
  virtual void key(KeyEvent event) = 0;
  // Every held key let go at once (the window lost the focus).
  virtual void release_all() = 0;
  // A mouse button or a finger went down on the picture.
  virtual void pointer_pressed() {}
  // The window was closed: the program ends at once with exit code 255.
  virtual void close() = 0;
  // The display is gone (the terminal hung up, the X connection broke): the program ends
  // at once with exit code 255, and this line says why.
  virtual void lost(const std::string& why) = 0;
};

}  // namespace host
