#pragma once
// One hardware or console operation as the machine performs it: what ZENDOK_TRACE writes
// as "<retrace> <microseconds> <operation> <arguments>", and what tests watch.

#include <stdint.h>

#include <string>
#include <vector>

namespace host {

// Every operation of the two boundary headers, and exit. The trace names them as
// operation_name() spells them.
enum class OperationKind : uint8_t {
  mode,
  dac,
  retrace_start,
  retrace_end,
  cursor_shape,
  text_copy,
  graphics_copy,
  port60,
  font,
  bell,
  break_key,
  color,
  cursor,
  write,
  write_char,
  write_line,
  clear,
  text_mode,
  key_pending,
  read_key,
  delay,
  seed,
  random,
  runtime_error,
  memory,
  exit,
};

const char* operation_name(OperationKind kind);

struct Operation {
  uint64_t retrace = 0;
  uint64_t time_ns = 0;
  OperationKind kind = OperationKind::exit;
  std::vector<int64_t> arguments;
  std::string text;  // the characters of a console write, if any

  const char* name() const { return operation_name(kind); }
};

}  // namespace host
