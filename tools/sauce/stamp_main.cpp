// sauce_stamp FILE --title T --author A --group G --date CCYYMMDD
//
// Gives FILE its trailer: 0x1A and a SAUCE00 record with these fields. A trailer already
// there is replaced, so the step can run again on the same file. Bad arguments: one line
// on standard error, exit code 2, the file untouched.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sauce_record.hpp"

namespace {

constexpr int bad_arguments = 2;
constexpr int write_failed = 1;

const std::string usage = "usage: sauce_stamp FILE --title T --author A --group G --date CCYYMMDD";

int fail(int code, const std::string& message) {
  fprintf(stderr, "sauce_stamp: %s\n", message.c_str());
  return code;
}

bool read_file(const std::string& path, std::vector<uint8_t>& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Stream buffer iterators take every byte as it is, where formatted input would skip whitespace.
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes beside the file and renames over it, so the file is either old or new, never half.
bool replace_file(const std::string& path, const std::vector<uint8_t>& contents, mode_t mode, std::string& error) {
  // In the same directory as the target, because rename cannot move a file across file systems.
  std::string temporary = path + ".stamping";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode & 07777);
  if (fd < 0) {
    error = temporary + ": " + strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    // A signal came before anything was written, so the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = temporary + ": " + strerror(errno);
      close(fd);
      unlink(temporary.c_str());
      return false;
    }
    // write may take fewer bytes than asked; the loop goes on from where it stopped.
    done += static_cast<size_t>(n);
  }
  // The order matters: fchmod restores permission bits that the umask removed in open, close can
  // still report a write error, and only then does rename put the new file in place.
  if (fchmod(fd, mode & 07777) != 0 || close(fd) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": " + strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  sauce::Record fields;
  bool seen[4] = {};
  static const char* const options[4] = {"--title", "--author", "--group", "--date"};
  // Parallel to `options` and `seen`: the same index names the option, its field and whether it
  // was given.
  std::string* targets[4] = {&fields.title, &fields.author, &fields.group, &fields.date};

  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    int option = -1;
    for (int o = 0; o < 4; ++o)
      if (argument == options[o]) option = o;
    if (option >= 0) {
      if (seen[option]) return fail(bad_arguments, argument + " given twice");
      // The next argument is taken as the value whatever it looks like, even if it starts with
      // dashes.
      if (i + 1 >= argc) return fail(bad_arguments, argument + " needs a value");
      seen[option] = true;
      *targets[option] = argv[++i];
    } else if (argument.rfind("--", 0) == 0 || (argument.size() > 1 && argument[0] == '-')) {
      // A lone "-" does not come here; it is taken as a file name.
      return fail(bad_arguments, "unknown option " + argument + "; " + usage);
    } else if (!path.empty()) {
      return fail(bad_arguments, "one file only; " + usage);
    } else {
      path = argument;
    }
  }
  if (path.empty()) return fail(bad_arguments, usage);
  // Tests whether the option was given, not its value, so an empty title, author or group is
  // accepted.
  for (int o = 0; o < 4; ++o)
    if (!seen[o]) return fail(bad_arguments, std::string(options[o]) + " is missing; " + usage);
  // Must come before stamp, which relies on the texts fitting their fields.
  std::string problem = sauce::check_fields(fields);
  if (!problem.empty()) return fail(bad_arguments, problem);

  struct stat status;
  if (stat(path.c_str(), &status) != 0) return fail(bad_arguments, path + ": " + strerror(errno));
  if (!S_ISREG(status.st_mode)) return fail(bad_arguments, path + ": not a regular file");
  std::vector<uint8_t> contents;
  if (!read_file(path, contents)) return fail(bad_arguments, path + ": cannot be read");
  // The record holds the size in 32 bits. What counts is the size without an old trailer, as that
  // is what stamp records.
  if (sauce::strip_trailer(contents).size() > 0xFFFFFFFFu) return fail(bad_arguments, path + ": too large for a record");

  std::string error;
  if (!replace_file(path, sauce::stamp(contents, fields), status.st_mode, error)) return fail(write_failed, error);
  return 0;
}
