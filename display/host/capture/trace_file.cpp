// ZENDOK_TRACE: one line per operation, "<retrace> <microseconds> <operation> <arguments>",
// written to a temporary beside the target and renamed over it when the run ends.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <cinttypes>

#include "host/capture/outputs.hpp"
#include "host/settings/quoted.hpp"

namespace host {

namespace {

// Nanoseconds are cut to whole microseconds, so 1999 is written as 1. Only the two write
// operations carry their text, quoted at the end of the line.
void write_trace_line(FILE* file, const Operation& operation) {
  fprintf(file, "%" PRIu64 " %" PRIu64 " %s", operation.retrace, operation.time_ns / 1000, operation.name());
  for (int64_t argument : operation.arguments) fprintf(file, " %" PRId64, argument);
  if (operation.kind == OperationKind::write || operation.kind == OperationKind::write_line) {
    fputs(" \"", file);
    for (unsigned char c : operation.text) {
      // Quotes and backslashes are escaped so the closing quote stays unambiguous, and bytes
      // outside printable ASCII become hex: a line feed is written as \x0A, which keeps each
      // operation on one line.
      if (c == '"' || c == '\\') {
        fprintf(file, "\\%c", c);
      } else if (c < 0x20 || c >= 0x7F) {
        fprintf(file, "\\x%02X", c);
      } else {
        fputc(c, file);
      }
    }
    fputc('"', file);
  }
  fputc('\n', file);
}

// Call open first, then write as often as needed, then commit once: write and commit use file_
// without testing it.
class TraceFile final : public TraceLog {
 public:
  // file_ is still set only when commit was never reached, and then the unfinished trace is
  // removed.
  ~TraceFile() override {
    if (file_ != nullptr) {
      fclose(file_);
      unlink(temporary_.c_str());
    }
  }

  bool open(const std::string& path, std::string& error) {
    path_ = path;
    temporary_ = path + ".partial";
    // Mode "w" empties a temporary left under this name by an earlier run.
    file_ = fopen(temporary_.c_str(), "w");
    if (file_ == nullptr) {
      error = "ZENDOK_TRACE: cannot write " + quoted(path) + ": " + strerror(errno);
      return false;
    }
    return true;
  }

  void write(const Operation& operation) override { write_trace_line(file_, operation); }

  bool commit(std::string& error) override {
    bool written = fflush(file_) == 0 && ferror(file_) == 0;
    // fclose comes first in the expression so the file is closed even after a failed flush.
    written = fclose(file_) == 0 && written;
    // Cleared at once, so the destructor neither closes the file again nor unlinks the name.
    file_ = nullptr;
    if (!written || rename(temporary_.c_str(), path_.c_str()) != 0) {
      error = "ZENDOK_TRACE: cannot write " + quoted(path_) + ": " + strerror(errno);
      unlink(temporary_.c_str());
      return false;
    }
    return true;
  }

 private:
  std::string path_;
  std::string temporary_;
  FILE* file_ = nullptr;
};

}  // namespace

// On failure the half-made object is destroyed with file_ null, so its destructor does nothing and
// the caller gets null with the error filled in.
std::unique_ptr<TraceLog> open_trace(const std::string& path, std::string& error) {
  auto trace = std::make_unique<TraceFile>();
  if (!trace->open(path, error)) return nullptr;
  return trace;
}

}  // namespace host
