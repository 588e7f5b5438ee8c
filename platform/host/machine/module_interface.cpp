// The interface version a module carries, exported for the loader to check.
#include "host/machine/module_interface.hpp"

#include "host/machine/module_interface_version.hpp"

extern "C" __attribute__((visibility("default"))) const char* const zendok_module_interface =
    host::module_interface_version;
