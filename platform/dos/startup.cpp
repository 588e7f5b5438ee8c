// Where a .COM program begins: DOS jumps to offset 100h with CS = DS = ES = SS on the
// program's segment and the stack at its top. The entry clears .bss, makes sure the upper
// half of ESP is zero (the compiler's code addresses the stack through ESP), and calls the
// runtime's start-up with a 32-bit call, which is how the compiled code returns.
//
// The Ctrl-Break hook lives here too: the BIOS keyboard interrupt calls INT 1Bh with any
// DS, so the hook reaches the flag through CS and returns with a 16-bit IRET. DOS's own
// Ctrl-C route (INT 23h) is pointed at a bare IRET, so that DOS cannot end the program
// behind the runtime's back with INT 1Bh still pointing here; DOS itself puts INT 23h
// back when the program ends.

#include "console.hpp"
#include "dos/real_mode.hpp"
#include "dos/runtime.hpp"

extern "C" {
volatile uint8_t break_requested;
[[noreturn]] void runtime_start();
}

asm(R"(
  .pushsection .text.entry, "ax", @progbits
  .code16
  .globl _start
_start:
  cld
  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb
  movzwl %sp, %esp
  calll runtime_start

  .globl break_hook
break_hook:
  movb $1, %cs:break_requested
  .globl ignore_interrupt
ignore_interrupt:
  iret
  .code16gcc
  .popsection
)");

extern "C" void break_hook();
extern "C" void ignore_interrupt();

namespace {

uint16_t saved_break_offset;
uint16_t saved_break_segment;

}  // namespace

namespace runtime {

void hook_break() {
  uint16_t segment;
  uint16_t offset;
  // DOS function 35h answers in ES:BX.
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
               : "=r"(segment), "=b"(offset)
               : "a"(static_cast<uint16_t>(0x351B))
               : "cc", "memory");
  saved_break_segment = segment;
  saved_break_offset = offset;
  // Function 25h takes the new vector in DS:DX; DS is already the program's segment.
  dos::dos_service(0x251B, 0, 0, static_cast<uint16_t>(reinterpret_cast<uint32_t>(&break_hook)));
  dos::dos_service(0x2523, 0, 0, static_cast<uint16_t>(reinterpret_cast<uint32_t>(&ignore_interrupt)));
}

void restore_break() {
  if (saved_break_segment != 0) {
    uint16_t ax = 0x251B;
    uint16_t dx = saved_break_offset;
    asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(ax), "+d"(dx)
                 : "r"(saved_break_segment)
                 : "cc", "memory");
    saved_break_segment = 0;
  }
}

}  // namespace runtime

void exit_program(uint8_t code) {
  runtime::restore_break();
  dos::dos_service(static_cast<uint16_t>(0x4C00 | code));
  __builtin_unreachable();
}

extern "C" void runtime_start() {
  runtime::start_console();
  runtime::hook_break();
  runtime::calibrate_delay();
  program_main();
  exit_program(0);
}
