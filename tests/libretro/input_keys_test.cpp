// The frontend's keys and buttons as PC keys: the same keys as the window's table, and a
// gamepad whose buttons sharing a key press it once.

#include <gtest/gtest.h>
#include <libretro.h>

#include <set>
#include <utility>

#include "host/libretro/pad_keys.hpp"
#include "host/libretro/retro_keys.hpp"
#include "host/pc/keys.hpp"
#include "host/window/scancode_keys.hpp"

namespace {

using host::Key;
namespace keys = host::keys;

std::set<std::pair<uint8_t, bool>> as_set(std::initializer_list<Key> list) {
  std::set<std::pair<uint8_t, bool>> out;
  for (Key k : list) out.insert({k.make, k.extended});
  return out;
}

// Every PC key the window brings in, the frontend's keyboard brings in too, but for the keys
// of Japanese and Brazilian keyboards, which RETROK_* does not name.
TEST(LibretroKeys, BringInTheWindowsKeys) {
  std::set<std::pair<uint8_t, bool>> window, core;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    Key key;
    if (host::window::pc_key(static_cast<SDL_Scancode>(code), key)) window.insert({key.make, key.extended});
  }
  for (unsigned code = 0; code < RETROK_LAST; ++code) {
    Key key;
    if (host::libretro::pc_key(code, key)) core.insert({key.make, key.extended});
  }
  const auto unnamed = as_set({keys::katakana, keys::ro, keys::henkan, keys::muhenkan, keys::yen});
  for (const auto& key : window) {
    if (unnamed.count(key) == 0) {
      EXPECT_EQ(core.count(key), 1u) << "no RETROK_* code for PC key " << int(key.first) << (key.second ? " (E0)" : "");
    }
  }
  for (const auto& key : core) EXPECT_EQ(window.count(key), 1u) << "PC key " << int(key.first) << " only here";
}

TEST(LibretroKeys, GreyKeysAndPause) {
  const struct {
    unsigned retro_key;
    Key key;
  } cases[] = {
      {RETROK_RETURN, keys::enter},
      {RETROK_KP_ENTER, keys::kp_enter},
      {RETROK_LCTRL, keys::left_ctrl},
      {RETROK_RCTRL, keys::right_ctrl},
      {RETROK_UP, keys::up},
      {RETROK_KP8, keys::kp8},
      {RETROK_PAUSE, keys::pause},
      {RETROK_BREAK, keys::pause},
      {RETROK_NUMLOCK, keys::num_lock},
  };
  for (const auto& c : cases) {
    Key key;
    ASSERT_TRUE(host::libretro::pc_key(c.retro_key, key)) << c.retro_key;
    EXPECT_EQ(key, c.key) << c.retro_key;
  }
  Key key;
  EXPECT_FALSE(host::libretro::pc_key(RETROK_F13, key));
  EXPECT_FALSE(host::libretro::pc_key(RETROK_UNKNOWN, key));
}

// Buttons that share a key: it goes down with the first and up with the last of them.
TEST(LibretroPad, ButtonsSharingAKeyPressItOnce) {
  using host::KeyEvent;
  constexpr uint16_t a = 1 << RETRO_DEVICE_ID_JOYPAD_A, start = 1 << RETRO_DEVICE_ID_JOYPAD_START,
                     b = 1 << RETRO_DEVICE_ID_JOYPAD_B, select = 1 << RETRO_DEVICE_ID_JOYPAD_SELECT,
                     left = 1 << RETRO_DEVICE_ID_JOYPAD_LEFT;
  const auto events = [](std::initializer_list<KeyEvent> list) { return std::vector<KeyEvent>(list); };
  const auto same = [](const std::vector<KeyEvent>& x, const std::vector<KeyEvent>& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
      if (!(x[i].key == y[i].key) || x[i].down != y[i].down) return false;
    }
    return true;
  };
  host::libretro::PadKeys pad;
  const struct {
    uint16_t held;
    std::vector<KeyEvent> expected;
  } steps[] = {
      {0, {}},
      {a, events({{keys::space, true}})},
      {a | start, {}},
      {start, {}},
      {start | b | left, events({{keys::escape, true}, {keys::left, true}})},
      {select | left, events({{keys::space, false}})},
      {0, events({{keys::escape, false}, {keys::left, false}})},
  };
  for (size_t i = 0; i < std::size(steps); ++i)
    EXPECT_TRUE(same(pad.update(steps[i].held), steps[i].expected)) << "step " << i;
}

}  // namespace
