#pragma once
// One hardware or console operation as the machine performs it: what ZENDOK_TRACE writes
// as "<retrace> <microseconds> <operation> <arguments>", and what tests watch.

#include <stdint.h>

#include <string>
#include <vector>

namespace host {

struct Operation {
  uint64_t retrace = 0;
  uint64_t time_ns = 0;
  const char* name = "";
  std::vector<int64_t> arguments;
  std::string text;  // the characters of a console write, if any
};

}  // namespace host
