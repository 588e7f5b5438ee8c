#include "host/capture/pending_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/process/fatal_signals.hpp"

namespace host {

namespace {

// The longest name the target's folder takes.
long longest_name(const std::string& folder) {
  errno = 0;
  long most = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (most > 0) return most;
  return errno == 0 ? NAME_MAX : -1;
}

}  // namespace

bool PendingFile::open(const char* setting, const std::string& target, std::string& error) {
  discard();
  setting_ = setting;
  target_ = target;
  struct stat existing{};
  if (stat(target.c_str(), &existing) != 0) {
    if (errno != ENOENT) return fail(strerror(errno), error);
    return open_temporary(error);
  }
  if (S_ISREG(existing.st_mode)) return open_temporary(error, existing.st_mode & 0777);
  if (S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode)) return open_straight(error);
  if (S_ISDIR(existing.st_mode)) return fail("is a folder", error);
  return fail("is neither a file nor a character device nor a pipe", error);
}

bool PendingFile::open_straight(std::string& error) {
  int descriptor = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return fail(strerror(errno), error);
  // What was opened counts, not what stat saw a moment before.
  struct stat opened{};
  if (fstat(descriptor, &opened) != 0 || !(S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode))) {
    close(descriptor);
    return fail("changed while it was opened", error);
  }
  stream_ = fdopen(descriptor, "wb");
  if (stream_ == nullptr) {
    int reason = errno;
    close(descriptor);
    return fail(strerror(reason), error);
  }
  seekable_ = false;
  return true;
}

bool PendingFile::open_temporary(std::string& error, std::optional<mode_t> replaced_mode) {
  size_t slash = target_.rfind('/');
  std::string folder = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  long most = longest_name(folder);
  if (most < 0) return fail(strerror(errno), error);

  // Unique beside the target, so that two runs writing the same file never share one: the
  // first of these names that nothing holds yet.
  int reason = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix = ".partial-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    size_t room = static_cast<size_t>(most) > suffix.size() ? static_cast<size_t>(most) - suffix.size() : 0;
    std::string temporary = (slash == std::string::npos ? "" : folder) + cut_temporary_name(name, room) + suffix;
    process::HeldSignals held;  // noted as soon as it exists
    // A file written over keeps its permission bits, as an editor keeps them: created with
    // no more than those (the umask may take some) and given exactly those at once.
    const mode_t mode = replaced_mode.value_or(0666);
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor < 0) {
      reason = errno;
      if (reason == EEXIST) continue;
      break;
    }
    if (replaced_mode && fchmod(descriptor, mode) != 0) {
      reason = errno;
      close(descriptor);
      unlink(temporary.c_str());
      break;
    }
    if (!noted_.note(temporary, process::Temporary::Kind::file)) {
      close(descriptor);
      unlink(temporary.c_str());
      return fail("its temporary cannot be noted for removal", error);
    }
    stream_ = fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
      reason = errno;
      close(descriptor);
      unlink(temporary.c_str());
      noted_.forget();
      break;
    }
    temporary_ = temporary;
    seekable_ = true;
    return true;
  }
  return fail(strerror(reason), error);
}

// Renamed over the target; on failure, why.
bool PendingFile::put_in_place(std::string& why) {
  if (rename(temporary_.c_str(), target_.c_str()) == 0) return true;
  why = strerror(errno);
  return false;
}

void PendingFile::discard() {
  if (stream_ != nullptr) fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  noted_.forget();
}

}  // namespace host
