// The entry point of the capture module.
#include "host/capture/capture_module.hpp"

#include <stdio.h>

#include "host/capture/open_outputs.hpp"

// `error` is written only on failure, cut to `size` - 1 characters if longer; release() passes
// ownership out as a raw pointer the caller must delete.
__attribute__((visibility("default"))) host::Recorder* zendok_open_recorder(const char* path, char* error,
                                                                               size_t size) {
  std::string why;
  std::unique_ptr<host::Recorder> recorder = host::open_recorder(path, why);
  if (!recorder) snprintf(error, size, "%s", why.c_str());
  return recorder.release();
}
