/*
 * Holds pc_key, which turns an SDL scancode into a PC key's make code and 0xE0 flag, to three
 * promises. A table pins the code of chosen positions, a short list names scancodes it must
 * refuse, and a sweep over the scancode range looks for codes given out twice. The sweep covers
 * positions the table leaves out, but can only tell that two of them clash, not that a code is the
 * right one. The tests call pc_key directly and open no window.
 */
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include "host/pc/keys.hpp"
#include "host/window/scancode_keys.hpp"

namespace {

using host::Key;
using host::window::pc_key;

TEST(ScancodeKeys, PositionsBecomeSet1MakeCodes) {
  struct Case {
    SDL_Scancode scancode;
    Key expected;
  };
  const Case cases[] = {
      // The main block, row by row.
      {SDL_SCANCODE_ESCAPE, {0x01, false}},
      {SDL_SCANCODE_1, {0x02, false}},
      {SDL_SCANCODE_0, {0x0B, false}},
      {SDL_SCANCODE_BACKSPACE, {0x0E, false}},
      {SDL_SCANCODE_TAB, {0x0F, false}},
      {SDL_SCANCODE_Q, {0x10, false}},
      {SDL_SCANCODE_P, {0x19, false}},
      {SDL_SCANCODE_RETURN, {0x1C, false}},
      {SDL_SCANCODE_LCTRL, {0x1D, false}},
      {SDL_SCANCODE_A, {0x1E, false}},
      {SDL_SCANCODE_GRAVE, {0x29, false}},
      {SDL_SCANCODE_LSHIFT, {0x2A, false}},
      {SDL_SCANCODE_BACKSLASH, {0x2B, false}},
      {SDL_SCANCODE_NONUSHASH, {0x2B, false}},
      {SDL_SCANCODE_Z, {0x2C, false}},
      {SDL_SCANCODE_M, {0x32, false}},
      {SDL_SCANCODE_SLASH, {0x35, false}},
      {SDL_SCANCODE_RSHIFT, {0x36, false}},
      {SDL_SCANCODE_LALT, {0x38, false}},
      {SDL_SCANCODE_SPACE, {0x39, false}},
      {SDL_SCANCODE_CAPSLOCK, {0x3A, false}},
      {SDL_SCANCODE_NONUSBACKSLASH, {0x56, false}},
      // Function keys: F11 and F12 came later and sit apart from F1..F10.
      {SDL_SCANCODE_F1, {0x3B, false}},
      {SDL_SCANCODE_F10, {0x44, false}},
      {SDL_SCANCODE_F11, {0x57, false}},
      {SDL_SCANCODE_F12, {0x58, false}},
      // The keypad shares its codes with the old cursor keys.
      {SDL_SCANCODE_NUMLOCKCLEAR, {0x45, false}},
      {SDL_SCANCODE_SCROLLLOCK, {0x46, false}},
      {SDL_SCANCODE_KP_7, {0x47, false}},
      {SDL_SCANCODE_KP_MINUS, {0x4A, false}},
      {SDL_SCANCODE_KP_5, {0x4C, false}},
      {SDL_SCANCODE_KP_PLUS, {0x4E, false}},
      {SDL_SCANCODE_KP_2, {0x50, false}},
      {SDL_SCANCODE_KP_0, {0x52, false}},
      {SDL_SCANCODE_KP_PERIOD, {0x53, false}},
      {SDL_SCANCODE_KP_MULTIPLY, {0x37, false}},
      // Keys of the 101-key board send 0xE0 ahead of a code they share.
      {SDL_SCANCODE_KP_ENTER, {0x1C, true}},
      {SDL_SCANCODE_RCTRL, {0x1D, true}},
      {SDL_SCANCODE_KP_DIVIDE, {0x35, true}},
      {SDL_SCANCODE_RALT, {0x38, true}},
      {SDL_SCANCODE_PRINTSCREEN, {0x37, true}},
      {SDL_SCANCODE_HOME, {0x47, true}},
      {SDL_SCANCODE_UP, {0x48, true}},
      {SDL_SCANCODE_PAGEUP, {0x49, true}},
      {SDL_SCANCODE_LEFT, {0x4B, true}},
      {SDL_SCANCODE_RIGHT, {0x4D, true}},
      {SDL_SCANCODE_END, {0x4F, true}},
      {SDL_SCANCODE_DOWN, {0x50, true}},
      {SDL_SCANCODE_PAGEDOWN, {0x51, true}},
      {SDL_SCANCODE_INSERT, {0x52, true}},
      {SDL_SCANCODE_DELETE, {0x53, true}},
      {SDL_SCANCODE_LGUI, {0x5B, true}},
      {SDL_SCANCODE_APPLICATION, {0x5D, true}},
      // Pause in both spellings; the keyboard model makes Ctrl-Break of it with Ctrl.
      {SDL_SCANCODE_PAUSE, host::keys::pause},
      {SDL_SCANCODE_CANCEL, host::keys::pause},
  };
  for (const Case& c : cases) {
    // 0xFF is the make code of no row written out above, so a pc_key that returned true without
    // filling in the key would fail the comparison instead of passing on a leftover value.
    Key key{0xFF, false};
    // An unmapped scancode ends the test here, while a wrong code below is reported and the loop
    // goes on to the next row.
    ASSERT_TRUE(pc_key(c.scancode, key)) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(key.make, c.expected.make) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(key.extended, c.expected.extended) << SDL_GetScancodeName(c.scancode);
  }
}

TEST(ScancodeKeys, KeysAPcKeyboardLacksAreNotMapped) {
  const SDL_Scancode cases[] = {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13,  SDL_SCANCODE_F24,
                                SDL_SCANCODE_MUTE,    SDL_SCANCODE_KP_EQUALS, SDL_SCANCODE_AUDIONEXT};
  for (SDL_Scancode scancode : cases) {
    Key key;
    EXPECT_FALSE(pc_key(scancode, key)) << SDL_GetScancodeName(scancode);
  }
}

TEST(ScancodeKeys, NoTwoPositionsShareACodeUnlessTheyAreOneKey) {
  // The ISO key beside Enter and the US backslash are the same key; Pause and Cancel too.
  bool used[2][128] = {};
  // Many numbers in this range name no key; pc_key refuses them and they are skipped.
  for (int s = SDL_SCANCODE_A; s < SDL_NUM_SCANCODES; ++s) {
    Key key;
    if (!pc_key(static_cast<SDL_Scancode>(s), key)) continue;
    // Has to come before the lookup, as each row of the table has 128 places. In set 1 the top bit
    // marks a release, so a make code stays below 0x80.
    ASSERT_LT(key.make, 0x80) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
    // The flag picks the row: Enter {0x1C, false} and keypad Enter {0x1C, true} land in different
    // places and do not clash.
    bool& was = used[key.extended][key.make];
    // The exception goes by code: BACKSLASH marks {0x2B, false} first, then NONUSHASH finds it
    // taken and is let through.
    if (was && !(key == Key{0x2B, false}) && !(key == host::keys::pause)) {
      ADD_FAILURE() << SDL_GetScancodeName(static_cast<SDL_Scancode>(s)) << " repeats code " << int{key.make};
    }
    was = true;
  }
}

}  // namespace
