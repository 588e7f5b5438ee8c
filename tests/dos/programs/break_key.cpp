// Stays resident and makes Ctrl+Pause act as Ctrl-Break the way a PC BIOS does: the
// emulator's keyboard interrupt sees the key but leaves out the break handling. Through
// the keyboard intercept (INT 15h, AH=4Fh) it catches the last byte of the Pause sequence
// (E1 1D 45) while Ctrl is down, then does what the BIOS would: keyboard buffer emptied
// with a 0000h keystroke in it, break flag 0040:0071h bit 7 set, INT 1Bh called; the byte
// itself is dropped.

#include <stdint.h>

#include "console.hpp"
#include "dos/real_mode.hpp"
#include "dos/runtime.hpp"

extern "C" {
void break_key_hook();
extern uint16_t break_key_previous[2];
extern const uint8_t __bss_start[];
}

asm(R"(
  .pushsection .text.break_key, "ax", @progbits
  .code16
  .globl break_key_hook
break_key_hook:
  cmpw $0x4F45, %ax
  jne 2f
  pushw %ds
  pushw %bx
  movw $0x40, %bx
  movw %bx, %ds
  testb $0x01, 0x96
  jz 1f
  testb $0x04, 0x17
  jz 1f
  andb $0xFE, 0x96
  orb $0x80, 0x71
  movw 0x80, %bx
  movw %bx, 0x1A
  movw $0, (%bx)
  addw $2, %bx
  movw %bx, 0x1C
  popw %bx
  popw %ds
  int $0x1B
  clc
  lret $2
1:
  popw %bx
  popw %ds
2:
  ljmp *%cs:break_key_previous
  .globl break_key_previous
break_key_previous:
  .word 0, 0
  .code16gcc
  .popsection
)");

void program_main() {
  uint16_t segment;
  uint16_t offset;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
               : "=r"(segment), "=b"(offset)
               : "a"(static_cast<uint16_t>(0x3515))
               : "cc", "memory");
  break_key_previous[0] = offset;
  break_key_previous[1] = segment;
  dos::dos_service(0x2515, 0, 0, static_cast<uint16_t>(reinterpret_cast<uint32_t>(&break_key_hook)));
  runtime::restore_break();
  // Function 31h keeps the image, everything up to the start of .bss, resident.
  uint16_t paragraphs = static_cast<uint16_t>((reinterpret_cast<uint32_t>(__bss_start) + 15) >> 4);
  dos::dos_service(0x3100, 0, 0, paragraphs);
}
