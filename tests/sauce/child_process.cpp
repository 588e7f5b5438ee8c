/*
 * Runs a program with standard output and standard error going to two temporary files, waits for
 * it and reads both back. Files, unlike pipes, cannot fill up and block the child while the parent
 * is only waiting.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sauce_test {

static std::string take_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(path.c_str());
  return text;
}

Finished run(const std::vector<std::string>& arguments) {
  std::string out_path = (std::filesystem::temp_directory_path() / "sauce_test_out_XXXXXX").string();
  std::string err_path = (std::filesystem::temp_directory_path() / "sauce_test_err_XXXXXX").string();
  // mkstemp() writes the name it chose over the X's, so the path is right for take_file() later.
  int out = mkstemp(out_path.data());
  int err = mkstemp(err_path.data());
  Finished finished;
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv() failed. _exit() keeps the forked copy from running the test
    // program's exit handlers.
    _exit(127);
  }
  close(out);
  close(err);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) finished.exit_code = WEXITSTATUS(status);
  finished.output = take_file(out_path);
  finished.errors = take_file(err_path);
  return finished;
}

}  // namespace sauce_test
