#pragma once
// The programs' way to open_recorder: through the capture module (capture_module.hpp).

#include <memory>
#include <string>

#include "host/machine/outputs.hpp"

namespace host {

std::unique_ptr<Recorder> load_recorder(const std::string& path, std::string& error);

}  // namespace host
