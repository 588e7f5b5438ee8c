#pragma once
// The text console and runtime services every program uses: console output at the BIOS
// cursor, keystrokes from the BIOS buffer, delays, the random generator, the one memory
// request and the way out. Each backend (host/, dos/) implements them; the runtime's
// start-up (state cleared, console taken over) runs before the program's main routine.

#include <stdint.h>

#include "program_memory.hpp"

// A length-prefixed text of at most 255 characters in code page 437.
struct Text {
  const char* chars = "";
  uint8_t length = 0;

  constexpr Text() = default;
  template <unsigned N>
  constexpr Text(const char (&literal)[N]) : chars(literal), length(N - 1) {
    static_assert(N - 1 <= 255, "a text holds at most 255 characters");
  }
  constexpr Text(const char* characters, uint8_t count) : chars(characters), length(count) {}
};

// attribute := (attribute AND 70h) OR f; f = c up to 15, else (c AND 15) OR 80h.
void set_text_color(uint8_t color);
// 1-based column and row in the window; a position outside it is ignored.
void move_cursor(uint8_t column, uint8_t row);
// Characters at the cursor in the current attribute; 13, 10, 8 and 7 are control codes.
void write_text(Text text);
void write_char(uint8_t character);
void write_line(Text text);
void clear_screen();
// BIOS mode set (0-3 or 7, anything else is 3), window re-read, start-up attribute back.
void set_text_mode(uint8_t mode);

// True while a keystroke (or the held-back scan code of an extended key) waits.
bool key_pending();
// Waits for a keystroke and takes it; an extended key gives 0, then its scan code.
uint8_t read_key();

void delay_ms(uint16_t milliseconds);

// seed := (second * 256 + hundredths) * 65536 + hour * 256 + minute.
void seed_random_from_clock();
// seed := seed * 134775813 + 1 (mod 2^32); returns (seed * range) >> 32.
uint16_t random_below(uint16_t range);

// The one dynamic block of a program, kept until exit. If it cannot be had, the program
// ends with "Runtime error 203 at hhhh:hhhh." and exit code 203.
MemoryBlock request_memory(uint16_t bytes);

// Ends the program; mode, palette, screen and cursor stay as they are.
[[noreturn]] void exit_program(uint8_t code);

// Every program defines this; the runtime calls it after its start-up.
void program_main();
