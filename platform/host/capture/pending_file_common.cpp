// What the pending file is on every system: its error lines, its commit, its end and the
// cut of a temporary's name (pending_file.cpp and pending_file_windows.cpp make the files
// and put them in place with each system's own calls).
#include "host/capture/pending_file.hpp"

#include <errno.h>
#include <string.h>

#include "host/process/fatal_signals.hpp"
#include "host/settings/quoted.hpp"

namespace host {

std::string output_error(const char* setting, const std::string& path, const std::string& reason) {
  return std::string(setting) + ": cannot write " + quoted(path) + ": " + printable(reason);
}

std::string capture_error(const std::string& path, const std::string& reason) {
  return output_error("ZENDOK_CAPTURE", path, reason);
}

std::string cut_temporary_name(const std::string& name, size_t length) {
  if (name.size() <= length) return name;
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  return name.substr(0, length);
}

PendingFile::~PendingFile() { discard(); }

bool PendingFile::fail(const std::string& reason, std::string& error) const {
  error = output_error(setting_, target_, reason);
  return false;
}

bool PendingFile::commit(std::string& error) {
  if (stream_ == nullptr) return fail("nothing was opened", error);
  errno = 0;
  bool written = fflush(stream_) == 0 && ferror(stream_) == 0;
  int reason = errno;
  written = fclose(stream_) == 0 && written;
  if (reason == 0) reason = errno;
  stream_ = nullptr;
  if (!written) {
    discard();
    return fail(strerror(reason != 0 ? reason : EIO), error);
  }
  if (temporary_.empty()) return true;
  process::HeldSignals held;  // put in place and forgotten together
  std::string why;
  if (!put_in_place(why)) {
    discard();
    return fail(why, error);
  }
  temporary_.clear();
  noted_.forget();
  return true;
}

}  // namespace host
