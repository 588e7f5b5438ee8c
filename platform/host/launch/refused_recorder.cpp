/*
 * Fails for every path: the caller gets null and one error line quoting the path.
 */
#include "host/launch/refused_recorder.hpp"

#include "host/settings/quoted.hpp"

namespace host {

std::unique_ptr<Recorder> refused_recorder(const std::string& path, std::string& error) {
  error = "ZENDOK_CAPTURE: " + quoted(path) +
          ": the Windows programs make no captures; use the Linux build or the intro's page";
  return nullptr;
}

}  // namespace host
