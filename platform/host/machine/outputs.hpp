#pragma once
// What a run writes besides the display, fed by the machine: the capture (ZENDOK_CAPTURE,
// every retrace picture) and the trace (ZENDOK_TRACE, every operation). Nothing is left
// half-written: the files appear only on commit(). capture/ opens them.

#include <stdint.h>

#include <memory>
#include <string>

#include "host/machine/operation.hpp"
#include "host/pc/adapter.hpp"

namespace host {

class Recorder {
 public:
  virtual ~Recorder() = default;
  // The start of retrace `retrace`: the adapter as it is now. `picture` numbers what it
  // shows: the same number as at the last call means the same indexed picture
  // (PictureWatch::indexed_number).
  virtual void record(const Adapter& adapter, uint64_t retrace, uint64_t picture) = 0;
  // The program has ended: write the result. Returns false with `error` set on failure.
  virtual bool commit(std::string& error) = 0;
};

class TraceLog {
 public:
  virtual ~TraceLog() = default;
  virtual void write(const Operation& operation) = 0;
  // The program has ended: put the trace in place. Returns false with `error` set on failure.
  virtual bool commit(std::string& error) = 0;
};

struct Outputs {
  std::unique_ptr<Recorder> recorder;
  std::unique_ptr<TraceLog> trace;
};

}  // namespace host
