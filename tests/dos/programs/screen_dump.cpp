// Writes what the display holds to the file named on the command line: the 4000 bytes of
// the text page, the cursor's column and row (0-based), the video mode, the 256 DAC
// entries, the Ctrl-Break vector (offset, segment), then the adapter's 8 x 16 font and
// the BIOS's 8 x 8 font at F000:FA6E. The DOSBox tests run it before and after the
// program under test; the layout is the contract with tests/dos/screen_dump.hpp.

#include <stdint.h>

#include "console.hpp"
#include "dos/real_mode.hpp"
#include "dos/runtime.hpp"

namespace {

constexpr uint16_t page_bytes = 4000;
constexpr uint16_t dac_bytes = 768;
constexpr uint16_t font16_bytes = 256 * 16;
constexpr uint16_t font8_bytes = 128 * 8;

struct Dump {
  uint8_t page[page_bytes];
  uint8_t cursor_column;
  uint8_t cursor_row;
  uint8_t mode;
  uint8_t dac[dac_bytes];
  uint8_t break_vector[4];
  uint8_t font16[font16_bytes];
  uint8_t font8[font8_bytes];
};

Dump dump;
char file_name[128];

void copy_far(uint8_t* to, uint16_t segment, uint16_t offset, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    to[i] = dos::far_read_byte(segment, static_cast<uint16_t>(offset + i));
  }
}

// The command tail in the program segment prefix, blanks trimmed.
void read_file_name() {
  const uint16_t psp = dos::code_segment();
  uint8_t length = dos::far_read_byte(psp, 0x80);
  uint16_t out = 0;
  for (uint16_t i = 1; i <= length && out + 1u < sizeof file_name; ++i) {
    uint8_t character = dos::far_read_byte(psp, static_cast<uint16_t>(0x80 + i));
    if (character > ' ') file_name[out++] = static_cast<char>(character);
  }
  file_name[out] = 0;
  if (out == 0) exit_program(1);
}

// Video service 1130h, BH = 6: ES:BP points at the 8 x 16 font.
void font16_address(uint16_t& segment, uint16_t& offset) {
  uint16_t es_value;
  uint16_t bp_value;
  asm volatile(
      "pushw %%es\n\tpushw %%bp\n\t"
      "int $0x10\n\t"
      "movw %%es, %0\n\tmovw %%bp, %1\n\t"
      "popw %%bp\n\tpopw %%es"
      : "=r"(es_value), "=r"(bp_value)
      : "a"(static_cast<uint16_t>(0x1130)), "b"(static_cast<uint16_t>(0x0600))
      : "cx", "dx", "cc", "memory");
  segment = es_value;
  offset = bp_value;
}

uint16_t dos_call(uint16_t ax, uint16_t bx, uint16_t cx, const void* dx) {
  bool failed;
  asm volatile("int $0x21"
               : "+a"(ax), "+b"(bx), "+c"(cx), "=@ccc"(failed)
               : "d"(static_cast<uint16_t>(reinterpret_cast<uint32_t>(dx)))
               : "memory");
  if (failed) exit_program(1);
  return ax;
}

}  // namespace

void program_main() {
  // The runtime's start-up hooked INT 1Bh for this program; the dump shows the vector
  // as the program before it left it.
  runtime::restore_break();
  read_file_name();
  copy_far(dump.page, 0xB800, 0, page_bytes);
  uint16_t cursor = dos::video_service(0x0300).dx;
  dump.cursor_column = static_cast<uint8_t>(cursor);
  dump.cursor_row = static_cast<uint8_t>(cursor >> 8);
  dump.mode = static_cast<uint8_t>(dos::video_service(0x0F00).ax & 0x7F);
  dos::out_byte(0x3C7, 0);
  for (uint16_t i = 0; i < dac_bytes; ++i) dump.dac[i] = dos::in_byte(0x3C9);
  copy_far(dump.break_vector, 0, 0x1B * 4, 4);
  uint16_t segment;
  uint16_t offset;
  font16_address(segment, offset);
  copy_far(dump.font16, segment, offset, font16_bytes);
  copy_far(dump.font8, 0xF000, 0xFA6E, font8_bytes);
  uint16_t handle = dos_call(0x3C00, 0, 0, file_name);
  dos_call(0x4000, handle, sizeof dump, &dump);
  dos_call(0x3E00, handle, 0, nullptr);
  exit_program(0);
}
