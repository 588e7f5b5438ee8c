// Drives the console and runtime services through their edge cases and leaves the results
// on the screen, where the DOSBox test reads them back from the text page. The layout is
// the contract with that test (tests/dos/dosbox_test.cpp).

#include <stdint.h>

#include "console.hpp"

namespace {

void write_hex(uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    uint8_t digit = (value >> shift) & 15;
    write_char(static_cast<uint8_t>(digit < 10 ? '0' + digit : 'A' + digit - 10));
  }
}

uint16_t bios_ticks() {
  uint16_t ticks;
  asm volatile("movw $0x40, %%ax\n\tmovw %%ax, %%fs\n\tmovw %%fs:0x6C, %0" : "=r"(ticks) : : "ax", "memory");
  return ticks;
}

// DOS time of day as CX:DX (hour, minute : second, hundredths).
uint32_t dos_time() {
  uint16_t ax = 0x2C00;
  uint16_t cx;
  uint16_t dx;
  asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx) : : "memory");
  return static_cast<uint32_t>(cx) << 16 | dx;
}

}  // namespace

void program_main() {
  set_text_mode(3);
  set_text_color(2);
  clear_screen();  // every cell 20h in attribute 02h

  // Row 25 scrolls up into row 24; the new bottom row is blank in attribute 0Ch.
  move_cursor(1, 25);
  write_text("S");
  set_text_color(12);
  write_line("");

  // Rows 1-2: wrapping after the last column.
  set_text_color(7);
  move_cursor(78, 1);
  write_text("wrap");

  // Rows 3-5: backspace, carriage return, line feed, bell.
  move_cursor(1, 3);
  write_text("abc\b\bX");
  write_char(13);
  write_text("Z");
  write_char(10);
  write_text("L");
  write_char(7);
  write_text("M");
  move_cursor(1, 5);
  write_char(8);
  write_char('B');

  // Row 6: colours up to 15, and above (blink); positions outside the window are ignored.
  move_cursor(1, 6);
  set_text_color(14);
  write_char('y');
  set_text_color(0x1C);
  write_char('b');
  move_cursor(0, 7);
  move_cursor(81, 7);
  move_cursor(1, 26);
  write_char('i');

  // Row 8: the keys the test types, as read_key returns them; P if one was pending first.
  set_text_color(7);
  move_cursor(1, 8);
  write_text("keys:");
  while (!key_pending()) {
  }
  write_char('P');
  for (int i = 0; i < 9; ++i) {
    write_char(' ');
    write_hex(read_key(), 2);
  }

  // Row 9: BIOS ticks (18.2 a second) across delay_ms(2000), in hex.
  move_cursor(1, 9);
  uint16_t start = bios_ticks();
  delay_ms(2000);
  write_hex(static_cast<uint16_t>(bios_ticks() - start), 4);

  // Row 10: the time the generator was seeded from, then its first draws.
  uint32_t before;
  uint32_t after;
  do {
    before = dos_time();
    seed_random_from_clock();
    after = dos_time();
  } while (before != after);
  move_cursor(1, 10);
  write_hex(before, 8);
  const uint16_t ranges[] = {1000, 2, 65535, 0, 1};
  for (uint16_t range : ranges) {
    write_char(' ');
    write_hex(random_below(range), 4);
  }
  exit_program(0);
}
