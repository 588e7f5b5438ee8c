// Windows: the pending file as on Linux (pending_file.hpp), with Windows' own calls: the
// temporary made with CREATE_NEW beside the target and moved over it on commit; a device
// (NUL, CON) or a pipe written straight into.
#include <windows.h>

#include <sys/types.h>  // sigset_t, which fatal_signals.hpp names

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <string.h>

#include "host/capture/pending_file.hpp"
#include "host/process/fatal_signals.hpp"
#include "host/process/wide_path.hpp"

namespace host {

namespace {

// The longest name a folder takes on Windows' file systems, in UTF-16 units: at most as
// many bytes is always safe.
constexpr size_t longest_name = 255;

// The reason Linux would give for the same failure where there is one, else Windows' own.
std::string reason_of(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return strerror(EACCES);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return strerror(EEXIST);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return strerror(ENOSPC);
    default:
      break;
  }
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = text != nullptr ? process::utf8_text(text) : "error " + std::to_string(code);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
  return reason;
}

// A C stream on a handle of ours: written in binary, so that LF stays LF.
FILE* stream_of(HANDLE handle) {
  int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  FILE* stream = _fdopen(descriptor, "wb");
  if (stream == nullptr) _close(descriptor);
  return stream;
}

}  // namespace

bool PendingFile::open(const char* setting, const std::string& target, std::string& error) {
  discard();
  setting_ = setting;
  target_ = target;
  std::wstring wide = process::wide_path(target);
  if (wide.empty()) return fail("not a UTF-8 path", error);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return fail("is a folder", error);
  HANDLE existing = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_ACCESS_DENIED) return open_temporary(error);
    return fail(reason_of(code), error);
  }
  if (GetFileType(existing) == FILE_TYPE_DISK) {
    CloseHandle(existing);
    return open_temporary(error);
  }
  // A device or a pipe: nothing there to replace.
  stream_ = stream_of(existing);
  if (stream_ == nullptr) return fail(strerror(errno), error);
  seekable_ = false;
  return true;
}

// Windows files have no permission bits to carry over: a replaced file's access is its folder's.
bool PendingFile::open_temporary(std::string& error, std::optional<mode_t>) {
  size_t slash = target_.find_last_of("/\\");
  std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  DWORD code = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix = ".partial-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
    std::string temporary = folder + cut_temporary_name(name, longest_name - suffix.size()) + suffix;
    process::HeldSignals held;  // noted as soon as it exists
    std::wstring wide = process::wide_path(temporary);
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      code = GetLastError();
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
      break;
    }
    if (!noted_.note(temporary, process::Temporary::Kind::file)) {
      CloseHandle(handle);
      DeleteFileW(wide.c_str());
      return fail("its temporary cannot be noted for removal", error);
    }
    stream_ = stream_of(handle);
    if (stream_ == nullptr) {
      DeleteFileW(wide.c_str());
      noted_.forget();
      return fail(strerror(errno), error);
    }
    temporary_ = temporary;
    seekable_ = true;
    return true;
  }
  return fail(reason_of(code), error);
}

// Moved over the target; on failure, why.
bool PendingFile::put_in_place(std::string& why) {
  if (MoveFileExW(process::wide_path(temporary_).c_str(), process::wide_path(target_).c_str(),
                  MOVEFILE_REPLACE_EXISTING))
    return true;
  why = reason_of(GetLastError());
  return false;
}

void PendingFile::discard() {
  if (stream_ != nullptr) fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) DeleteFileW(process::wide_path(temporary_).c_str());
  temporary_.clear();
  noted_.forget();
}

}  // namespace host
