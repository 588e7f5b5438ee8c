#pragma once
// The program's memory in a .COM program. Code, data, state and stack share the one 64 KiB
// segment the program was loaded into, so the one dynamic block (the 64000-byte frame of
// the Fire intro) lives in a segment of its own and is reached through FS or ES.

#include <stdint.h>

#include "real_mode.hpp"

// Program-wide variables without an initial value land in .bss, which the start-up code
// clears before anything else runs, so nothing more is needed here.
#define PROGRAM_STATE

// The block handed out by request_memory: the segment it starts at, offset 0.
using MemoryBlock = uint16_t;

// Fills count bytes of the block from offset on. The four-byte runs of the Fire intro's
// blocks become a single 32-bit store.
inline void fill_memory(MemoryBlock block, uint16_t offset, uint16_t count, uint8_t value) {
  if (__builtin_constant_p(count) && count == 4) {
    uint32_t quad = value * 0x01010101u;
    asm volatile("movw %w0, %%fs\n\tmovl %1, %%fs:(%2)"
                 :
                 : "r"(block), "r"(quad), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return;
  }
  uint32_t destination = offset;
  uint32_t remaining = count;
  // The compiler counts on ES = DS for its own string instructions: ES is put back.
  asm volatile("pushw %%es\n\tmovw %w2, %%es\n\trep stosb\n\tpopw %%es"
               : "+D"(destination), "+c"(remaining)
               : "r"(block), "a"(value)
               : "memory");
}

inline uint8_t read_memory(MemoryBlock block, uint16_t offset) { return dos::far_read_byte(block, offset); }
