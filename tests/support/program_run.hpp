#pragma once
// A built program run with exactly the environment a test gives it: the window, launch and
// module tests start the programs this way.

#include <string>
#include <vector>

#include "child_process.hpp"

namespace test_support {

// Runs a program, looked up in PATH, with this whole environment to its end (or kills it
// at the timeout); its output and errors together.
Finished run(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

// This process's environment without anything that picks a display or drives the
// programs, plus `extra` ("NAME=value").
std::vector<std::string> clean_environment(const std::vector<std::string>& extra = {});

// A fresh directory for one test's files, removed with everything in it at the end.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace test_support
