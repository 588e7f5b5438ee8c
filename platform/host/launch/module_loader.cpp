#include "host/launch/module_loader.hpp"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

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
      reason = "cannot find the folder of this program (/proc/self/exe cannot be read and " + host::quoted(started_as) +
               ", the path it was started by, does not resolve: " + strerror(errno) + ")";
      return false;
    }
    program = path;
  }
  const size_t slash = program.rfind('/');
  if (program.front() != '/' || slash == std::string::npos) {
    reason = "cannot find the folder of this program (" + host::quoted(program) + " is not an absolute path)";
    return false;
  }
  folder = program.substr(0, slash);
  return true;
}

// A module cut short (a copy that stopped, a full disk) is mapped by the dynamic linker past
// its end, and the first touch there kills the process with SIGBUS: every byte its ELF header
// places in the file (program headers, loaded segments, section headers) must be there.
// What is no ELF object of this machine's class at all is left to the dynamic linker to say.
bool whole_module(const std::string& path, std::string& reason) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return true;
  struct stat status{};
  ElfW(Ehdr) header{};
  bool whole = true;
  uint64_t needs = 0;
  if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
      pread(file, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
      memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == (__ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32) &&
      header.e_phentsize == sizeof(ElfW(Phdr))) {
    const uint64_t size = static_cast<uint64_t>(status.st_size);
    // Where a part ends: a count below 2^16 of entries below 2^16 bytes, after any offset.
    auto reaches = [](uint64_t offset, uint64_t length) {
      uint64_t end = 0;
      return __builtin_add_overflow(offset, length, &end) ? UINT64_MAX : end;
    };
    needs = std::max(reaches(header.e_phoff, uint64_t{header.e_phnum} * header.e_phentsize),
                     reaches(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize));
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    const size_t bytes = segments.size() * sizeof(ElfW(Phdr));
    if (needs <= size && pread(file, segments.data(), bytes, static_cast<off_t>(header.e_phoff)) == static_cast<ssize_t>(bytes)) {
      for (const ElfW(Phdr)& segment : segments) {
        if (segment.p_type == PT_LOAD) needs = std::max(needs, reaches(segment.p_offset, segment.p_filesz));
      }
    }
    whole = needs <= size;
    if (!whole) {
      reason = path + " is cut short (" + std::to_string(size) + " bytes, " +
               (needs == UINT64_MAX ? std::string("less than its ELF header describes")
                                    : "where its ELF header describes " + std::to_string(needs)) +
               ")";
    }
  }
  close(file);
  return whole;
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
  const std::string beside = folder + "/" + file;
  // The folder is the program's real path, so taking out its ".." changes nothing.
  const std::string installed =
      (std::filesystem::path(folder) / ZENDOK_MODULES_FROM_BIN / file).lexically_normal().string();
  bool found = false;
  for (const std::string& path : {beside, installed}) {
    if (access(path.c_str(), F_OK) != 0) continue;
    // A module that is there but cannot be loaded (a library of its missing, say) says
    // more than one that is not there at all.
    found = true;
    if (!whole_module(path, reason)) continue;
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) {
      loaded = path;
      reason.clear();
      break;
    }
    reason = dlerror();
  }
  // Where none is, the place an install puts it is the one to name.
  if (!found) reason = installed + " is not there (nor is " + file + " beside the program)";
  if (module == nullptr) return nullptr;
  if (!same_interface(module, loaded, reason)) return nullptr;
  void* function = dlsym(module, entry);
  if (function == nullptr) reason = dlerror();
  return function;
}

}  // namespace host
