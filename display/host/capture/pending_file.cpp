/*
 * Writes a file under a temporary name and gives it the target's name only once its contents are
 * flushed and closed. open creates the temporary, the caller writes through the stream, and commit
 * renames it. discard is the shared way back, used by the destructor, by a failed commit and by a
 * repeated open.
 */
#include "host/capture/pending_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/settings/quoted.hpp"

namespace host {

std::string capture_error(const std::string& path, const std::string& reason) {
  return "ZENDOK_CAPTURE: cannot write " + quoted(path) + ": " + printable(reason);
}

PendingFile::~PendingFile() { discard(); }

bool PendingFile::open(const std::string& target, std::string& error) {
  discard();
  struct stat existing{};
  // Caught here because the rename onto a folder would fail only after everything had been
  // written.
  if (stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    error = capture_error(target, strerror(EISDIR));
    return false;
  }
  // Unique beside the target, so two runs writing the same capture never share one.
  static unsigned serial = 0;
  // O_EXCL refuses a name that exists, and the next serial is tried; any other error ends the loop
  // with errno intact for the message.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = target + ".partial-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno == EEXIST) continue;
    if (descriptor < 0) break;
    stream_ = fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
      // close and unlink may overwrite errno, so the reason from fdopen is saved across them.
      int reason = errno;
      close(descriptor);
      unlink(name.c_str());
      errno = reason;
      break;
    }
    target_ = target;
    temporary_ = name;
    return true;
  }
  error = capture_error(target, strerror(errno));
  return false;
}

bool PendingFile::commit(std::string& error) {
  if (stream_ == nullptr) {
    error = capture_error(target_, "nothing was opened");
    return false;
  }
  bool written = fflush(stream_) == 0 && ferror(stream_) == 0;
  int reason = errno;
  // fclose stands first so that the stream is closed even when the flush failed.
  written = fclose(stream_) == 0 && written;
  if (reason == 0) reason = errno;
  stream_ = nullptr;
  if (written && rename(temporary_.c_str(), target_.c_str()) == 0) {
    // With the name cleared, a later discard has nothing to unlink.
    temporary_.clear();
    return true;
  }
  error = capture_error(target_, strerror(written ? errno : reason));
  discard();
  return false;
}

void PendingFile::discard() {
  if (stream_ != nullptr) fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace host
