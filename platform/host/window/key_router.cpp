/*
 * Sorts each window key event into a fullscreen toggle, a PC key or nothing, remembering in kept_
 * which toggle keys are still down.
 */
#include "host/window/key_router.hpp"

#include "host/window/scancode_keys.hpp"

namespace host::window {

KeyAction KeyRouter::route(SDL_Scancode scancode, bool down, bool repeat, bool alt_held) {
  // The scancode indexes kept_ below, so values outside the array must leave here.
  if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return {};
  if (down && !repeat && (scancode == SDL_SCANCODE_F11 || (scancode == SDL_SCANCODE_RETURN && alt_held))) {
    kept_[scancode] = true;
    return {KeyAction::Kind::toggle_fullscreen, {}};
  }
  if (kept_[scancode]) {
    if (!down) kept_[scancode] = false;
    return {};
  }
  Key key;
  if (!pc_key(scancode, key)) return {};
  return {KeyAction::Kind::key, {key, down}};
}

void KeyRouter::focus_lost() {
  for (bool& kept : kept_) kept = false;
}

}  // namespace host::window
