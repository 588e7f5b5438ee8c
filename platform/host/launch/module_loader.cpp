#include "host/launch/module_loader.hpp"

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <unistd.h>

#include "host/machine/module_interface.hpp"
#include "host/machine/module_interface_version.hpp"
#include "host/settings/quoted.hpp"

namespace host {

namespace {

// The folder this program lies in: from the kernel's own link to it, or where there is no
// /proc (a chroot, a sandbox) from the path it was started by, resolved. Never the current
// folder, which anyone may have filled: false with the reason when neither can be had.
bool program_folder(std::string& folder, std::string& reason) {
  char path[PATH_MAX];
  std::string program;
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) {
    program.assign(path, static_cast<size_t>(length));
  } else {
    const char* started_as = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (started_as == nullptr) {
      reason = "cannot find the folder of this program (/proc/self/exe cannot be read and the kernel gave no path)";
      return false;
    }
    if (realpath(started_as, path) == nullptr) {
      reason = "cannot find the folder of this program (/proc/self/exe cannot be read and " + quoted(started_as) +
               ", the path it was started by, does not resolve: " + strerror(errno) + ")";
      return false;
    }
    program = path;
  }
  const size_t slash = program.rfind('/');
  if (program.front() != '/' || slash == std::string::npos) {
    reason = "cannot find the folder of this program (" + quoted(program) + " is not an absolute path)";
    return false;
  }
  folder = program.substr(0, slash);
  return true;
}

// A module built against the same headers as this program, checked before anything in it
// is looked up.
bool same_interface(void* module, const std::string& path, std::string& reason) {
  const auto* pointer = static_cast<const char* const*>(dlsym(module, module_interface_symbol));
  const char* version = pointer != nullptr ? *pointer : nullptr;
  if (version == nullptr) {
    reason = path + " is not a module of this program (it carries no interface version)";
    return false;
  }
  if (memcmp(version, module_interface_version, sizeof module_interface_version) != 0) {
    reason = path + " is from another build (interface " +
             printable(std::string_view(version, strnlen(version, sizeof module_interface_version)), 20) +
             ", this program's " + module_interface_version + ")";
    return false;
  }
  return true;
}

}  // namespace

void* module_entry(const char* file, const char* entry, std::string& reason) {
  reason.clear();
  std::string folder;
  if (!program_folder(folder, reason)) return nullptr;
  void* module = nullptr;
  std::string loaded;
  for (const std::string& path : {folder + "/" + file, folder + "/" ZENDOK_MODULES_FROM_BIN "/" + file}) {
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) {
      loaded = path;
      break;
    }
    // A module that is there but cannot be loaded (a library of its missing, say) says
    // more than one that is not there at all.
    if (reason.empty() || access(path.c_str(), F_OK) == 0) reason = dlerror();
  }
  if (module == nullptr) return nullptr;
  if (!same_interface(module, loaded, reason)) return nullptr;
  void* function = dlsym(module, entry);
  if (function == nullptr) reason = dlerror();
  return function;
}

}  // namespace host
