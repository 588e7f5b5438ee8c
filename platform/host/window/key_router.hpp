#pragma once
// What becomes of a key event in the window: the fullscreen toggles (F11, Alt+Enter) are
// the window's own, everything else goes to the program as a PC key. Auto-repeat passes
// on as further downs, as a PC keyboard repeats its make code.

#include <SDL_scancode.h>

#include "host/pc/key_event.hpp"

namespace host::window {

struct KeyAction {
  enum class Kind { nothing, key, toggle_fullscreen };
  Kind kind = Kind::nothing;
  KeyEvent event;
};

class KeyRouter {
 public:
  KeyAction route(SDL_Scancode scancode, bool down, bool repeat, bool alt_held);
  // The window lost the focus: a toggle key's release will go elsewhere.
  void focus_lost();

 private:
  // Keys that toggled fullscreen: their repeats and release are not passed on either.
  bool kept_[SDL_NUM_SCANCODES] = {};
};

}  // namespace host::window
