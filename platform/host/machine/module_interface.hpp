#pragma once
// Every module the programs load (the window display, the captures, ...) says which build of
// the host's interfaces it was made against, and the loader refuses one that is not the
// program's own before it looks up the module's entry: a display or recorder laid out by
// other headers would crash the run. The version is a hash of the host headers, made by the
// build (module_interface_version.hpp); a module links the object library module_interface
// to carry it.

// Points at the version of the build the module was made in.
extern "C" const char* const zendok_module_interface;

namespace host {

inline constexpr const char* module_interface_symbol = "zendok_module_interface";

}  // namespace host
