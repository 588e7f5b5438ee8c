#include "host/win32/message_keys.hpp"

#include "host/pc/keys.hpp"
#include "host/settings/key_names.hpp"

namespace host::win32 {

bool pc_key(const KeyMessage& message, Key& key) {
  // Pause sends E1 1D 45, which Windows reports as a plain 45 (Num Lock's), and Num Lock as
  // E0 45; Ctrl+Pause is Ctrl-Break's E0 46, which the keyboard model makes of Pause with
  // Ctrl held.
  switch (message.virtual_key) {
    case virtual_pause:
    case virtual_cancel:
      key = keys::pause;
      return true;
    case virtual_num_lock:
      key = keys::num_lock;
      return true;
    case virtual_snapshot:
      key = keys::print_screen;
      return true;
    default:
      break;
  }
  const Key sent{static_cast<uint8_t>((message.flags >> 16) & 0xFF), ((message.flags >> 24) & 1) != 0};
  // Right Shift is never grey, though some keyboards' drivers say so.
  const Key named = sent.make == keys::right_shift.make ? keys::right_shift : sent;
  if (named.make == 0 || key_name(named).empty()) return false;
  key = named;
  return true;
}

}  // namespace host::win32
