#include "host/process/temporaries.hpp"

#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace host::process {

namespace {

// A slot is free, being filled, or holds a temporary the handler may remove.
enum State : int { free_slot, filling, noted };

struct Slot {
  std::atomic<int> state{free_slot};
  Temporary::Kind kind = Temporary::Kind::file;
  char path[PATH_MAX] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the states");

// A capture, its folder and a trace need four; the rest is room.
constexpr int slot_count = 16;
Slot slots[slot_count];

// What getdents64 fills in, one entry after another.
struct DirectoryEntry {
  unsigned long long inode;
  long long offset;
  unsigned short size;
  unsigned char type;
  char name[1];
};

// The files of a folder, then the folder. getdents64 rather than readdir(), which may
// allocate; entries may move as others go, so passes repeat until one removes nothing.
void remove_folder(const char* path) {
  int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder >= 0) {
    alignas(8) char entries[4096];
    for (int pass = 0; pass < 64; ++pass) {
      bool removed = false;
      lseek(folder, 0, SEEK_SET);
      for (;;) {
        long length = syscall(SYS_getdents64, folder, entries, sizeof entries);
        if (length <= 0) break;
        for (long at = 0; at < length;) {
          const auto* entry = reinterpret_cast<const DirectoryEntry*>(entries + at);
          at += entry->size;
          if (strcmp(entry->name, ".") == 0 || strcmp(entry->name, "..") == 0) continue;
          if (unlinkat(folder, entry->name, 0) == 0) removed = true;
        }
      }
      if (!removed) break;
    }
    close(folder);
  }
  rmdir(path);
}

}  // namespace

bool Temporary::note(const std::string& path, Kind kind) {
  forget();
  std::string absolute = path;
  if (path.empty() || path[0] != '/') {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) return false;
    absolute = std::string(here) + "/" + path;
  }
  if (absolute.size() >= PATH_MAX) return false;
  for (int i = 0; i < slot_count; ++i) {
    int expected = free_slot;
    if (!slots[i].state.compare_exchange_strong(expected, filling)) continue;
    slots[i].kind = kind;
    memcpy(slots[i].path, absolute.c_str(), absolute.size() + 1);
    slots[i].state.store(noted);
    slot_ = i;
    return true;
  }
  return false;
}

void Temporary::forget() {
  if (slot_ < 0) return;
  slots[slot_].state.store(free_slot);
  slot_ = -1;
}

void remove_temporaries_now() {
  // Folders made to hold temporaries go last, once what they held is gone.
  for (Slot& slot : slots) {
    if (slot.state.load() != noted) continue;
    if (slot.kind == Temporary::Kind::file) unlink(slot.path);
    if (slot.kind == Temporary::Kind::folder) remove_folder(slot.path);
  }
  for (Slot& slot : slots) {
    if (slot.state.load() == noted && slot.kind == Temporary::Kind::empty_folder) rmdir(slot.path);
  }
}

}  // namespace host::process
