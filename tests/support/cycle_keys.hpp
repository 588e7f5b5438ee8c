#pragma once
// Keys pressed during the fade's first fade-out, and whether each ends the cycle: any
// keystroke does, one that yields no character too; Shift alone stores none. The host runs
// them through the key script, DOS (LUMORA.COM in DOSBox) through xdotool; the answer must
// be the same on both.

#include <string>
#include <vector>

namespace test_support {

struct CycleKey {
  const char* name;
  const char* script;                // ZENDOK_KEYS
  std::vector<std::string> xdotool;  // key names, held down in this order, let go in reverse
  bool ends;
  const char* not_in_dosbox = nullptr;  // why DOSBox cannot play this row, if it cannot
};

inline const std::vector<CycleKey>& cycle_keys() {
  static const std::vector<CycleKey> keys = {
      {"letter", "500ms:a", {"a"}, true},
      {"F1", "500ms:f1", {"F1"}, true},
      {"F11", "500ms:f11", {"F11"}, true},
      {"F12", "500ms:f12", {"F12"}, true},
      {"grey Right", "500ms:right", {"Right"}, true},
      {"Ctrl+Up", "500ms:lctrl:down,600ms:up,800ms:lctrl:up", {"Control_L", "Up"}, true},
      {"Alt+Enter", "500ms:lalt:down,600ms:enter,800ms:lalt:up", {"Alt_L", "Return"}, true,
       "DOSBox's keyboard BIOS stores no keystroke for Alt+Enter, where a PC's enhanced BIOS stores 1C00h"},
      {"Shift alone", "500ms:lshift", {"Shift_L"}, false},
  };
  return keys;
}

// Keys typed one after another and every value read_key returns for them, in order; the
// same on both builds (CONCHECK.COM reads them on DOS).
struct TypedKeys {
  const char* script;                     // ZENDOK_KEYS
  std::vector<const char*> xdotool;       // one xdotool key each
  std::vector<int> read_key;
};

inline const TypedKeys& typed_keys() {
  static const TypedKeys keys = {
      "100ms:a,200ms:f1,300ms:f11,400ms:right,500ms:lctrl:down,600ms:up,700ms:lctrl:up",
      {"a", "F1", "F11", "Right", "ctrl+Up"},
      {0x61, 0x00, 0x3B, 0x00, 0x85, 0x00, 0x4D, 0x00, 0x8D},
  };
  return keys;
}

}  // namespace test_support
