// Keystrokes from the BIOS keyboard buffer, and the way out after a Ctrl-Break.
//
// Where the BIOS has the enhanced keyboard functions, they are used: the classic ones drop
// the keys only an enhanced keyboard has (F11, F12, Ctrl+Up, Alt+Enter, ...), and any
// keystroke must end the fade. What they hand back is then put the way the classic
// functions give the other keys, which is also what read_key gives on the host.

#include "console.hpp"
#include "dos/real_mode.hpp"
#include "dos/runtime.hpp"

namespace {

// An extended key reads as 0 first; its scan code waits here for the next read_key.
bool scan_code_held;
uint8_t held_scan_code;

bool enhanced_looked_up;
bool enhanced;

// The BIOS sets bit 4 of its keyboard status byte at 0040:0096h when it has found an
// enhanced keyboard and offers the functions for it.
bool enhanced_bios() {
  if (!enhanced_looked_up) {
    enhanced = (dos::far_read_byte(0x40, 0x96) & 0x10) != 0;
    enhanced_looked_up = true;
  }
  return enhanced;
}

// The enhanced BIOS marks grey keys with E0h: as the character of a grey cursor or edit
// key (classic: 0), or as the scan code of the keypad's Enter and / (classic: the main
// keys' 1Ch and 35h). F0h marks some Alt combinations (classic: character 0).
uint16_t classic_keystroke(uint16_t keystroke) {
  uint8_t scan = static_cast<uint8_t>(keystroke >> 8);
  uint8_t character = static_cast<uint8_t>(keystroke);
  if (scan == 0xE0) {
    scan = character == '/' ? 0x35 : 0x1C;
  } else if (scan != 0 && (character == 0xE0 || character == 0xF0)) {
    character = 0;
  }
  return static_cast<uint16_t>(scan << 8 | character);
}

bool keystroke_waiting() { return dos::keystroke_waiting(enhanced_bios()); }

uint16_t take_keystroke() { return classic_keystroke(dos::take_keystroke(enhanced_bios())); }

}  // namespace

bool key_pending() { return scan_code_held || keystroke_waiting(); }

uint8_t read_key() {
  // A Ctrl-Break comes first, even before a held-back scan code.
  runtime::check_break();
  if (scan_code_held) {
    scan_code_held = false;
    return held_scan_code;
  }
  // Polled rather than left to wait inside the BIOS, so a Ctrl-Break ends the wait.
  while (!keystroke_waiting()) {
    runtime::check_break();
  }
  uint16_t keystroke = take_keystroke();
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
  while (keystroke_waiting()) {
    take_keystroke();
  }
  put_character('^');
  put_character('C');
  put_character(13);
  put_character(10);
  exit_program(255);
}

}  // namespace runtime
