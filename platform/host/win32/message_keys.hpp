#pragma once
// Windows hands a key message the key's own set-1 scan code (bits 16-23 of lParam) and its
// 0xE0 flag (bit 24): the PC key, but for the few keys whose message says it otherwise.

#include <stdint.h>

#include "host/pc/key_event.hpp"

namespace host::win32 {

// The parts of a WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP that name the key.
struct KeyMessage {
  unsigned virtual_key = 0;  // wParam
  uint32_t flags = 0;        // lParam
};

// Windows' virtual keys that need a word of their own here.
inline constexpr unsigned virtual_cancel = 0x03;    // Ctrl+Pause, sent as E0 46
inline constexpr unsigned virtual_return = 0x0D;
inline constexpr unsigned virtual_pause = 0x13;     // Pause, whose scan code says Num Lock
inline constexpr unsigned virtual_snapshot = 0x2C;  // Print Screen
inline constexpr unsigned virtual_f4 = 0x73;
inline constexpr unsigned virtual_f11 = 0x7A;
inline constexpr unsigned virtual_num_lock = 0x90;  // Num Lock, whose message says E0 45

// The PC key of the message, one of the pack's keys (keys.hpp); false for a key a PC
// keyboard has not got.
bool pc_key(const KeyMessage& message, Key& key);

// The message's bits: a repeat of a key already down, Alt held.
inline bool repeated(const KeyMessage& message) { return (message.flags >> 30) & 1; }
inline bool alt_held(const KeyMessage& message) { return (message.flags >> 29) & 1; }

}  // namespace host::win32
