#pragma once
// The captures are a module of their own (zendok-capture.so), loaded by the programs only
// for a run that captures: libpng, zlib and giflib stay out of every other run's start-up.
// This is the one function it offers: open_recorder.

#include <stddef.h>

#include "host/machine/outputs.hpp"

// A recorder for ZENDOK_CAPTURE's `path`, or nullptr with a one-line error in `error`
// (`size` bytes, ended by a zero); the caller owns what it returns.
extern "C" host::Recorder* zendok_open_recorder(const char* path, char* error, size_t size);

namespace host::capture {

inline constexpr const char* module_file = "zendok-capture.so";
inline constexpr const char* module_entry = "zendok_open_recorder";
using ModuleEntry = decltype(&zendok_open_recorder);

}  // namespace host::capture
