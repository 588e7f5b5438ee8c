#pragma once
// A capture of the run (ZENDOK_CAPTURE): fed every retrace picture, written when the
// program ends. Nothing is left half-written: the files appear only on commit().

#include <stdint.h>

#include <memory>
#include <string>

#include "adapter.hpp"

namespace host {

class Recorder {
 public:
  virtual ~Recorder() = default;
  // The start of retrace `retrace`: the adapter as it is now.
  virtual void record(const Adapter& adapter, uint64_t retrace) = 0;
  // The program has ended: write the result. Returns false with `error` set on failure.
  virtual bool commit(std::string& error) = 0;
};

// FILE.gif, FILE.png or DIR/ as ZENDOK_CAPTURE gives it. Checks at once that the place can
// be written; returns nullptr with a one-line `error` when it cannot.
std::unique_ptr<Recorder> open_recorder(const std::string& path, std::string& error);

}  // namespace host
