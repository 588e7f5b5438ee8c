#pragma once
// The Windows programs' capture: none. Every ZENDOK_CAPTURE is refused in one line that
// says where captures are made.

#include <memory>
#include <string>

#include "host/machine/outputs.hpp"

namespace host {

std::unique_ptr<Recorder> refused_recorder(const std::string& path, std::string& error);

}  // namespace host
