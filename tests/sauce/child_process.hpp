#pragma once
// Runs a program to its end and keeps what it said.

#include <string>
#include <vector>

namespace sauce_test {

struct Finished {
  int exit_code = -1;  // -1 when it did not exit normally
  std::string output;  // standard output
  std::string errors;  // standard error
};

Finished run(const std::vector<std::string>& arguments);

}  // namespace sauce_test
