// Windows' key messages as the PC keys they are.
#include "host/win32/message_keys.hpp"

#include <gtest/gtest.h>

#include "host/pc/keys.hpp"

namespace {

using host::Key;
using host::win32::KeyMessage;
namespace keys = host::keys;

// lParam as Windows builds it: the scan code in bits 16-23, the 0xE0 flag in bit 24.
uint32_t flags(uint8_t scan, bool extended) { return (uint32_t{scan} << 16) | (extended ? 1u << 24 : 0u) | 1u; }

TEST(MessageKeys, EveryMessageIsThePcKeyItsScanCodeNames) {
  struct Case {
    const char* what;
    unsigned virtual_key;
    uint8_t scan;
    bool extended;
    Key key;
  };
  const Case cases[] = {
      {"Space", 0x20, 0x39, false, keys::space},
      {"Right", 0x27, 0x4D, true, keys::right},
      {"keypad 6", 0x66, 0x4D, false, keys::kp6},
      {"Enter", 0x0D, 0x1C, false, keys::enter},
      {"keypad Enter", 0x0D, 0x1C, true, keys::kp_enter},
      {"Right Ctrl", 0x11, 0x1D, true, keys::right_ctrl},
      {"Right Alt", 0x12, 0x38, true, keys::right_alt},
      {"Right Shift, flagged grey by a driver", 0x10, 0x36, true, keys::right_shift},
      {"Pause, whose scan code is Num Lock's", 0x13, 0x45, false, keys::pause},
      {"Ctrl+Pause", 0x03, 0x46, true, keys::pause},
      {"Num Lock, sent as E0 45", 0x90, 0x45, true, keys::num_lock},
      {"Print Screen", 0x2C, 0x37, true, keys::print_screen},
      {"Escape", 0x1B, 0x01, false, keys::escape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Key key;
    ASSERT_TRUE(host::win32::pc_key(KeyMessage{c.virtual_key, flags(c.scan, c.extended)}, key));
    EXPECT_EQ(key, c.key);
  }
}

TEST(MessageKeys, KeysAPcKeyboardHasNotGotAreNone) {
  // No scan code at all (a key made up by software), and Play/Pause's E0 22.
  for (const KeyMessage& message : {KeyMessage{0x41, flags(0x00, false)}, KeyMessage{0xB3, flags(0x22, true)}}) {
    Key key;
    EXPECT_FALSE(host::win32::pc_key(message, key)) << message.virtual_key;
  }
}

}  // namespace
