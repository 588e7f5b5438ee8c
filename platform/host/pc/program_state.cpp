#include "host/pc/program_state.hpp"

#include <stdint.h>
#include <string.h>

// The linker marks the bounds of a section whose name is a C identifier. Weak, because a
// program without PROGRAM_STATE variables has no such section.
extern "C" {
extern uint8_t __start_zendok_program_state[] __attribute__((weak));
extern uint8_t __stop_zendok_program_state[] __attribute__((weak));
}

namespace host {

void clear_program_state() {
  if (__start_zendok_program_state == nullptr || __stop_zendok_program_state == nullptr) return;
  memset(__start_zendok_program_state, 0,
         static_cast<size_t>(__stop_zendok_program_state - __start_zendok_program_state));
}

}  // namespace host
