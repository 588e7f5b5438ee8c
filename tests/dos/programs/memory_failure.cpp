// Asks for 64000-byte blocks until DOS has no more: the runtime must end the program with
// its error 203 message and exit code.

#include "console.hpp"

void program_main() {
  for (;;) {
    request_memory(64000);
  }
}
