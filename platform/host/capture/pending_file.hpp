#pragma once
// Where a run's output file goes, so that it is never seen half-written and replaces nothing
// it should not:
//
// - a regular file, or nothing yet: written under a temporary name beside the target (made
//   with O_EXCL, so nothing planted there is followed or overwritten, and cut to fit the
//   file system's longest name), renamed over the target on commit, and removed whatever
//   way a run that never commits ends; a file replaced so keeps its permission bits;
// - a character device, a pipe or a terminal (/dev/null, /dev/stderr): written straight
//   into, since there is nothing there to replace;
// - a folder, a block device or a socket: refused.
//
// A symbolic link is followed to decide; a regular file's link is then replaced, as any
// file at the target is.

#include <stdio.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "host/process/temporaries.hpp"

namespace host {

// "SETTING: cannot write "PATH": REASON", path and reason shown as error lines show them.
std::string output_error(const char* setting, const std::string& path, const std::string& reason);
// The same for ZENDOK_CAPTURE.
std::string capture_error(const std::string& path, const std::string& reason);
// The first `length` bytes of a name, not ending inside a UTF-8 character: a temporary's
// name cut to fit its folder.
std::string cut_temporary_name(const std::string& name, size_t length);

class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  // Opens the target as above (a temporary with the replaced file's permission bits, or for a
  // new file mode 0666 less the umask). On failure returns false with a one-line error
  // naming `setting`, the target and the reason.
  bool open(const char* setting, const std::string& target, std::string& error);

  FILE* stream() const { return stream_; }
  const std::string& target() const { return target_; }
  // The file being written: the temporary, or the target when written straight into.
  const std::string& written_path() const { return temporary_.empty() ? target_ : temporary_; }
  // A regular file, which can be written again at an earlier place; a pipe cannot.
  bool seekable() const { return seekable_; }

  // Flushes, closes and puts the file in place. On failure nothing is left behind.
  bool commit(std::string& error);

 private:
  bool open_straight(std::string& error);
  bool open_temporary(std::string& error, std::optional<mode_t> replaced_mode = std::nullopt);
  bool fail(const std::string& reason, std::string& error) const;
  bool put_in_place(std::string& why);
  void discard();

  const char* setting_ = "";
  std::string target_;
  std::string temporary_;  // empty when written straight into the target
  process::Temporary noted_;
  FILE* stream_ = nullptr;
  bool seekable_ = false;
};

}  // namespace host
