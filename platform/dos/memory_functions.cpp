// The compiler calls memcpy and memset for copies and clears of whole objects, even in
// freestanding code; there is no C library here, so these are the ones it gets.

#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
  uint32_t to = reinterpret_cast<uint32_t>(destination);
  uint32_t from = reinterpret_cast<uint32_t>(source);
  asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  uint32_t to = reinterpret_cast<uint32_t>(destination);
  asm volatile("rep stosb" : "+D"(to), "+c"(count) : "a"(value) : "memory");
  return destination;
}

}
