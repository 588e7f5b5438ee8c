// Writes what the screen holds to SCREEN.BIN: the 4000 bytes of the text page, then the
// cursor's column and row (0-based), then the video mode. The tests run it right after the
// program under test has ended.

#include <stdint.h>

#include "console.hpp"

namespace {

constexpr uint16_t page_bytes = 4000;
uint8_t dump[page_bytes + 3];

uint16_t dos_call(uint16_t ax, uint16_t bx, uint16_t cx, const void* dx) {
  bool failed;
  asm volatile("int $0x21"
               : "+a"(ax), "+b"(bx), "+c"(cx), "=@ccc"(failed)
               : "d"(static_cast<uint16_t>(reinterpret_cast<uint32_t>(dx)))
               : "memory");
  if (failed) {
    exit_program(1);
  }
  return ax;
}

}  // namespace

void program_main() {
  for (uint16_t i = 0; i < page_bytes; ++i) {
    uint8_t value;
    asm volatile("movw $0xB800, %%ax\n\tmovw %%ax, %%fs\n\tmovb %%fs:(%1), %0"
                 : "=q"(value)
                 : "r"(static_cast<uint32_t>(i))
                 : "ax");
    dump[i] = value;
  }
  uint16_t cursor;
  uint16_t mode = 0x0F00;
  asm volatile("int $0x10" : "+a"(mode) : : "bx", "memory");
  uint16_t ax = 0x0300;
  asm volatile("int $0x10" : "+a"(ax), "=d"(cursor) : "b"(0) : "cx", "memory");
  dump[page_bytes] = static_cast<uint8_t>(cursor);
  dump[page_bytes + 1] = static_cast<uint8_t>(cursor >> 8);
  dump[page_bytes + 2] = static_cast<uint8_t>(mode & 0x7F);
  uint16_t handle = dos_call(0x3C00, 0, 0, "SCREEN.BIN");
  dos_call(0x4000, handle, sizeof dump, dump);
  dos_call(0x3E00, handle, 0, nullptr);
  exit_program(0);
}
