// ZENDOK_TRACE: one line per operation, "<retrace> <microseconds> <operation> <arguments>",
// put in place as the captures are (pending_file.hpp).
#include <stdio.h>

#include <cinttypes>

#include "host/capture/open_outputs.hpp"
#include "host/capture/pending_file.hpp"

namespace host {

namespace {

// Text is quoted and escaped so that an operation stays on one line whatever it writes: a newline
// byte comes out as \x0A, a quote as \".
void write_trace_line(FILE* file, const Operation& operation) {
  // Whole microseconds, rounded down: 1999 ns prints as 1.
  fprintf(file, "%" PRIu64 " %" PRIu64 " %s", operation.retrace, operation.time_ns / 1000, operation.name());
  for (int64_t argument : operation.arguments) fprintf(file, " %" PRId64, argument);
  if (operation.kind == OperationKind::write || operation.kind == OperationKind::write_line) {
    fputs(" \"", file);
    // Unsigned, so that byte 0xE9 compares as 233 and prints as \xE9; as a signed char it would be
    // negative and print sign-extended.
    for (unsigned char c : operation.text) {
      // The backslash is escaped as well, or a literal \x41 in the text would read like an escaped
      // byte.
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

class TraceFile final : public TraceLog {
 public:
  bool open(const std::string& path, std::string& error) { return file_.open("ZENDOK_TRACE", path, error); }
  void write(const Operation& operation) override { write_trace_line(file_.stream(), operation); }
  bool commit(std::string& error) override { return file_.commit(error); }

 private:
  PendingFile file_;
};

}  // namespace

std::unique_ptr<TraceLog> open_trace(const std::string& path, std::string& error) {
  auto trace = std::make_unique<TraceFile>();
  if (!trace->open(path, error)) return nullptr;
  return trace;
}

}  // namespace host
