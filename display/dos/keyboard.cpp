// Keystrokes from the BIOS keyboard buffer, and the way out after a Ctrl-Break.

#include "console.hpp"
#include "dos/real_mode.hpp"
#include "dos/runtime.hpp"

namespace {

// An extended key reads as 0 first; its scan code waits here for the next read_key.
bool scan_code_held;
uint8_t held_scan_code;

}  // namespace

bool key_pending() { return scan_code_held || dos::keystroke_waiting(); }

uint8_t read_key() {
  if (scan_code_held) {
    scan_code_held = false;
    return held_scan_code;
  }
  // Polled rather than left to wait inside the BIOS, so a Ctrl-Break ends the wait.
  while (!dos::keystroke_waiting()) {
    runtime::check_break();
  }
  uint16_t keystroke = dos::take_keystroke();
  runtime::check_break();
  uint8_t character = static_cast<uint8_t>(keystroke);
  if (character == 0) {
    scan_code_held = true;
    held_scan_code = static_cast<uint8_t>(keystroke >> 8);
  }
  return character;
}

namespace runtime {

void end_on_break() {
  while (dos::keystroke_waiting()) {
    dos::take_keystroke();
  }
  put_character('^');
  put_character('C');
  put_character(13);
  put_character(10);
  exit_program(255);
}

}  // namespace runtime
