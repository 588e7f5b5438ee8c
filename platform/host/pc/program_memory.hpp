#pragma once
// The program's memory on the host: the state the runtime clears at start-up, and the
// one dynamic block. Each backend has its own copy of this header on its include path.

#include <stdint.h>
#include <string.h>

// Program-wide variables without an initial value. They live in one section of their own
// so the runtime's start-up can clear them all, which lets a test run a program twice in
// one process.
#define PROGRAM_STATE __attribute__((section("zendok_program_state")))

// The block handed out by request_memory: plain memory here.
using MemoryBlock = uint8_t*;

// Fills count bytes of the block from offset on. Written as a loop rather than a memset
// call so that the compiler sees the stores: a constant count of a few bytes becomes a
// single store, and a loop of such fills can be vectorised; a long fill still becomes
// memset.
inline void fill_memory(MemoryBlock block, uint16_t offset, uint16_t count, uint8_t value) {
  for (uint16_t i = 0; i < count; ++i) block[offset + i] = value;
}

// Reads one byte of the block (tests and tools look at the frame through this).
inline uint8_t read_memory(MemoryBlock block, uint16_t offset) { return block[offset]; }
