// Reads the first half of an extended key (0; its scan code is held back), says so, waits
// while the test makes a Ctrl-Break, and reads again: the break must be acted on before the
// held-back scan code is handed out, as on the host, so "held back" never shows.

#include <stdint.h>

#include "console.hpp"

void program_main() {
  clear_screen();  // what it writes starts in the top-left cell
  const uint8_t first = read_key();
  if (first == 0) {
    write_text("read");
  } else {
    write_text("no extended key");
  }
  delay_ms(4000);
  read_key();
  write_text(" held back");
  exit_program(0);
}
