/*
 * Gives tests a filtered copy of this process's environment, a run that passes the child that list
 * alone, and a directory that removes itself. A variable dropped by the filter does not reach the
 * program unless the test adds it back.
 */
#include "program_run.hpp"

#include <stdlib.h>

#include <filesystem>

extern char** environ;

namespace test_support {

namespace {

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

Finished run(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             std::chrono::milliseconds timeout) {
  return run({.arguments = argv, .environment = environment, .only_this_environment = true, .errors_with_output = true},
             timeout);
}

std::vector<std::string> clean_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> environment;
  // TERM_PROGRAM has no "=", so TERM_PROGRAM_VERSION goes too.
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    // What the terminal the tests run in says of itself (TERM_PROGRAM, MLTERM) would choose
    // the terminal display's pictures in the tests' own terminals.
    if (starts_with(entry, "ZENDOK_") || starts_with(entry, "SDL_") || starts_with(entry, "DISPLAY=") ||
        starts_with(entry, "WAYLAND_DISPLAY=") || starts_with(entry, "TERM_PROGRAM") || starts_with(entry, "MLTERM=")) {
      continue;
    }
    environment.push_back(entry);
  }
  // Added after the filter, so a test can set its own DISPLAY or ZENDOK_ entry.
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zendok_test.XXXXXX").string();
  // mkdtemp fills in the X's in place; on failure path_ stays empty and the destructor removes
  // nothing.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
