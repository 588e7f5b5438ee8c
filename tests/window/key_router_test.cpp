/*
 * Feeds scripted key events to a KeyRouter and checks whether each one goes to the program,
 * toggles fullscreen or is dropped. Each test hands its own router and a table of steps to play.
 * The router remembers keys between calls, so the order of steps matters, and a second play on the
 * same router carries on from the first.
 */
#include <gtest/gtest.h>

#include "host/window/key_router.hpp"

namespace {

using host::Key;
using host::window::KeyAction;
using host::window::KeyRouter;
using Kind = KeyAction::Kind;

struct Step {
  SDL_Scancode scancode;
  bool down;
  bool repeat;
  // Given by the table for this event, not worked out from earlier Alt steps.
  bool alt;
  Kind expected;
  Key key;  // when a key goes to the program
};

void play(KeyRouter& router, std::initializer_list<Step> steps) {
  int i = 0;
  for (const Step& step : steps) {
    KeyAction action = router.route(step.scancode, step.down, step.repeat, step.alt);
    // A mismatch doesn't stop the loop, so one wrong step can make later ones fail too; look at
    // the lowest index first.
    EXPECT_EQ(action.kind, step.expected) << "step " << i;
    if (step.expected == Kind::key) {
      EXPECT_EQ(action.event.key, step.key) << "step " << i;
      EXPECT_EQ(action.event.down, step.down) << "step " << i;
    }
    ++i;
  }
}

// PC set 1 make codes, the flag true where an E0 prefix goes before: E0 4D is the right arrow, 4D
// alone the keypad's 6.
constexpr Key space{0x39, false}, enter{0x1C, false}, alt{0x38, false}, right{0x4D, true};

TEST(KeyRouter, KeysRepeatsAndReleasesGoToTheProgram) {
  KeyRouter router;
  play(router, {
                   {SDL_SCANCODE_SPACE, true, false, false, Kind::key, space},
                   {SDL_SCANCODE_SPACE, true, true, false, Kind::key, space},  // auto-repeat: another make
                   {SDL_SCANCODE_SPACE, true, true, false, Kind::key, space},
                   {SDL_SCANCODE_SPACE, false, false, false, Kind::key, space},
                   {SDL_SCANCODE_RIGHT, true, false, false, Kind::key, right},
                   {SDL_SCANCODE_RIGHT, false, false, false, Kind::key, right},
                   {SDL_SCANCODE_RETURN, true, false, false, Kind::key, enter},  // Enter without Alt
                   {SDL_SCANCODE_RETURN, false, false, false, Kind::key, enter},
                   {SDL_SCANCODE_MUTE, true, false, false, Kind::nothing, {}},  // not a PC key
               });
}

// Return's release arrives with alt false and must still be dropped, or the program would see a
// release without its press.
TEST(KeyRouter, FullscreenTogglesAreKeptFromTheProgram) {
  KeyRouter router;
  play(router, {
                   {SDL_SCANCODE_F11, true, false, false, Kind::toggle_fullscreen, {}},
                   {SDL_SCANCODE_F11, true, true, false, Kind::nothing, {}},  // its repeats
                   {SDL_SCANCODE_F11, false, false, false, Kind::nothing, {}},  // and its release
                   {SDL_SCANCODE_LALT, true, false, true, Kind::key, alt},  // Alt itself goes through
                   {SDL_SCANCODE_RETURN, true, false, true, Kind::toggle_fullscreen, {}},
                   {SDL_SCANCODE_LALT, false, false, false, Kind::key, alt},
                   {SDL_SCANCODE_RETURN, false, false, false, Kind::nothing, {}},  // Alt let go first
                   {SDL_SCANCODE_RETURN, true, false, false, Kind::key, enter},  // and Enter is Enter again
               });
}

TEST(KeyRouter, AKeptKeyIsForgottenWhenTheFocusGoes) {
  KeyRouter router;
  play(router, {{SDL_SCANCODE_F11, true, false, false, Kind::toggle_fullscreen, {}}});
  // Without this call F11 would still count as kept, and the repeat below would give nothing, as
  // in the test above.
  router.focus_lost();
  // Its release went to another window; a repeat seen on return is a plain F11 again.
  play(router, {{SDL_SCANCODE_F11, true, true, false, Kind::key, {0x57, false}}});
}

}  // namespace
