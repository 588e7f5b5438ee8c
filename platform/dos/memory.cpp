// The one dynamic block: DOS memory outside the program's own 64 KiB segment.

#include "console.hpp"
#include "dos/real_mode.hpp"

namespace {

constexpr uint16_t program_paragraphs = 0x1000;  // 64 KiB: code, data, .bss and stack

void write_dos_character(char character) {
  dos::dos_service(0x0600, 0, 0, static_cast<uint8_t>(character));
}

void write_dos_text(const char* text) {
  while (*text != 0) {
    write_dos_character(*text++);
  }
}

void write_hex_word(uint16_t value) {
  for (int shift = 12; shift >= 0; shift -= 4) {
    uint8_t digit = (value >> shift) & 15;
    write_dos_character(static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10));
  }
}

[[noreturn]] void heap_overflow(uint16_t segment, uint16_t offset) {
  write_dos_text("Runtime error 203 at ");
  write_hex_word(segment);
  write_dos_character(':');
  write_hex_word(offset);
  write_dos_text(".\r\n");
  exit_program(203);
}

}  // namespace

MemoryBlock request_memory(uint16_t bytes) {
  // A .COM program is given all free memory at start: it hands back all but its segment
  // (function 4Ah with ES = its own segment, which ES already is).
  dos::dos_service(0x4A00, program_paragraphs);
  uint16_t paragraphs = static_cast<uint16_t>((static_cast<uint32_t>(bytes) + 15) >> 4);
  uint16_t ax = 0x4800;
  uint16_t bx = paragraphs;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "+b"(bx), "=@ccc"(failed) : : "cx", "dx", "memory");
  if (failed) {
    // Where the program asked: the caller's return address in the code segment.
    heap_overflow(dos::code_segment(),
                  static_cast<uint16_t>(reinterpret_cast<uint32_t>(__builtin_return_address(0))));
  }
  return ax;
}
