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

// Fills count bytes of the block from offset on. A constant count of a few bytes becomes
// a single store.
inline void fill_memory(MemoryBlock block, uint16_t offset, uint16_t count, uint8_t value) {
  memset(block + offset, value, count);
}

// Reads one byte of the block (tests and tools look at the frame through this).
inline uint8_t read_memory(MemoryBlock block, uint16_t offset) { return block[offset]; }
