#pragma once
// What the pieces of the DOS runtime share: the console's state, the break flag the
// Ctrl-Break hook raises, and the start-up steps that run before program_main.

#include <stdint.h>

// Set by the INT 1Bh hook; looked at after console output and in read_key.
extern "C" volatile uint8_t break_requested;

namespace runtime {

struct ConsoleState {
  uint8_t attribute;          // current attribute: text, clears and scrolls draw in it
  uint8_t startup_attribute;  // under the cursor at start-up, blink bit cleared
  uint8_t columns;            // the window: the whole screen
  uint8_t rows;
};
extern ConsoleState console;

// Takes the screen over as it is found.
void start_console();
// Puts one character through the console without looking at the break flag.
void put_character(uint8_t character);
// After text has been shown: a pending Ctrl-Break ends the program here.
void check_break();
// Empties the keyboard buffer, writes "^C" and a line break, exits with 255.
[[noreturn]] void end_on_break();

// Saves the INT 1Bh vector and points it at the hook; exit_program puts it back.
void hook_break();
// Puts the saved INT 1Bh vector back (a program that stays resident calls it itself).
void restore_break();
// Measures how the timer counts, for delay_ms.
void calibrate_delay();

}  // namespace runtime
