#pragma once
// A wine of a test's own: a prefix in a temporary folder, made on the first start and
// removed, with its wine server, when the test is done.

#include <string>
#include <vector>

#include "child_process.hpp"

namespace windows_tests {

class WinePrefix {
 public:
  WinePrefix();
  ~WinePrefix();
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  // Whether the prefix was made; else why not.
  bool ready() const { return ready_; }
  const std::string& boot_log() const { return boot_log_; }
  // A folder of the test's, for the runs' files.
  const std::string& folder() const { return folder_; }
  // The variables that run wine in this prefix, quietly, with no debugger on a crash and no
  // offer to install what Windows programs of other kinds need.
  std::vector<std::string> environment() const;
  // `program` (a .exe) with `arguments` under wine, `variables` set over environment().
  test_support::Command command(const std::string& program, const std::vector<std::string>& arguments,
                                const std::vector<std::string>& variables) const;

 private:
  std::string folder_;
  std::string prefix_;
  bool ready_ = false;
  std::string boot_log_;
};

// A file's bytes; empty when it cannot be read.
std::string file_bytes(const std::string& path);

}  // namespace windows_tests
