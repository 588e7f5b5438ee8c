#pragma once
// The host programs take no options, but they say so: --help and --version answer on
// standard output, anything else is refused before the intro starts.

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct ArgumentAnswer {
  bool run = true;     // no arguments: play the intro
  int exit_code = 0;   // otherwise: end with this code
  std::string out;     // for standard output
  std::string error;   // one line for standard error
};

// What `program` (lumora, vusk or zendok) answers to its command-line arguments.
ArgumentAnswer answer_arguments(std::string_view program, std::string_view version,
                                const std::vector<std::string_view>& arguments);

// The --help text of a program.
std::string usage_text(std::string_view program, std::string_view version);

}  // namespace host
