# Run as a script by the build (platform/host/machine/CMakeLists.txt): writes OUTPUT, a header
# holding the interface version of the modules, a hash of the host headers listed in HEADERS
# (";"-separated, sorted). The file is rewritten only when the version changes.
set(contents "")
foreach(header IN LISTS HEADERS)
  file(RELATIVE_PATH name ${ROOT} ${header})
  file(SHA256 ${header} digest)
  string(APPEND contents "${name} ${digest}\n")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 version)
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT [=[
#pragma once
// Made by the build from the host headers (cmake/module_interface_version.cmake).
namespace host {
// Internal to each file that includes it, so that no module's copy can stand in for another's.
constexpr char module_interface_version[] = "@version@";
}  // namespace host
]=] @ONLY)
