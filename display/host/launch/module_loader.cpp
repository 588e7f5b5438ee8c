#include "host/launch/module_loader.hpp"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace host {

namespace {

// The folder this program lies in, from the kernel's own link to it.
std::string program_folder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string program(path, static_cast<size_t>(length));
  size_t slash = program.rfind('/');
  return slash == std::string::npos ? "." : program.substr(0, slash);
}

}  // namespace

void* module_entry(const char* file, const char* entry, std::string& reason) {
  const std::string folder = program_folder();
  void* module = nullptr;
  reason.clear();
  for (const std::string& path : {folder + "/" + file, folder + "/../lib/zendok/" + file}) {
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) break;
    // A module that is there but cannot be loaded (a library of its missing, say) says
    // more than one that is not there at all.
    if (reason.empty() || access(path.c_str(), F_OK) == 0) reason = dlerror();
  }
  if (module == nullptr) return nullptr;
  void* function = dlsym(module, entry);
  if (function == nullptr) reason = dlerror();
  return function;
}

}  // namespace host
