// What the pending file is on every system: its error lines, its end, and the cut of a
// temporary's name (pending_file.cpp and pending_file_windows.cpp do the rest).
#include "host/capture/pending_file.hpp"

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

}  // namespace host
