#pragma once
// The few machine-level pieces of the DOS backend: port I/O, reads of memory outside the
// program's segment, and software interrupts into the BIOS and DOS.
//
// The compiler emits 32-bit instructions behind operand and address size prefixes and
// assumes CS = DS = ES = SS with the upper halves of ESP and of every address zero, all
// true in a .COM program; every piece of inline assembly here leaves DS and ES as found.

#include <stdint.h>

namespace dos {

inline uint8_t in_byte(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

inline void out_byte(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

inline uint8_t far_read_byte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

// AX, BX, CX and DX as an interrupt service takes and gives them.
struct Registers {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
};

// Some old BIOSes lose BP in their scroll functions, so it is kept around every call.
inline Registers video_service(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp"
               : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
               :
               : "si", "di", "cc", "memory");
  return {ax, bx, cx, dx};
}

inline Registers dos_service(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  asm volatile("int $0x21" : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx) : : "si", "di", "cc", "memory");
  return {ax, bx, cx, dx};
}

// Keyboard service AH=01h, or AH=11h of an enhanced BIOS, which also reports the keys only
// an enhanced keyboard has: true when a keystroke waits (zero flag clear).
inline bool keystroke_waiting(bool enhanced) {
  bool empty;
  uint16_t ax = enhanced ? 0x1100 : 0x0100;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(empty) : : "memory");
  return !empty;
}

// Keyboard service AH=00h (or AH=10h): waits for and removes a keystroke; scan code high,
// character low.
inline uint16_t take_keystroke(bool enhanced) {
  uint16_t ax = enhanced ? 0x1000 : 0x0000;
  asm volatile("int $0x16" : "+a"(ax) : : "cc", "memory");
  return ax;
}

inline uint16_t code_segment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

}  // namespace dos
