#pragma once
// A file that appears under its name only when it is complete: written beside the target
// under a temporary name, renamed over the target on commit(), removed if never committed.

#include <stdio.h>

#include <string>

namespace host {

// "ZENDOK_CAPTURE: cannot write "PATH": REASON"
std::string capture_error(const std::string& path, const std::string& reason);

class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  // Creates the temporary file beside `target` (mode 0666 less the umask). On failure
  // returns false with a one-line error naming ZENDOK_CAPTURE, the target and the reason.
  bool open(const std::string& target, std::string& error);

  FILE* stream() const { return stream_; }
  const std::string& target() const { return target_; }

  // Flushes, closes and renames over the target. On failure nothing is left behind.
  bool commit(std::string& error);

 private:
  void discard();

  std::string target_;
  std::string temporary_;
  FILE* stream_ = nullptr;
};

}  // namespace host
