// Windows: the table of temporaries as on Linux, removed with Windows' own wide calls. The
// console handler runs on a thread of its own, not inside a signal, so the removal may
// walk a folder with FindFirstFileW.
#include <windows.h>

#include <string.h>

#include <atomic>

#include "host/process/temporaries.hpp"
#include "host/process/wide_path.hpp"

namespace host::process {

namespace {

enum State : int { free_slot, filling, noted };

constexpr size_t longest_path = 32768;

struct Slot {
  std::atomic<int> state{free_slot};
  Temporary::Kind kind = Temporary::Kind::file;
  wchar_t path[longest_path] = {};
};

constexpr int slot_count = 16;
Slot slots[slot_count];

void remove_folder(const wchar_t* path) {
  std::wstring pattern = std::wstring(path) + L"\\*";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0) continue;
      DeleteFileW((std::wstring(path) + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(path);
}

}  // namespace

bool Temporary::note(const std::string& path, Kind kind) {
  forget();
  std::wstring wide = wide_path(path);
  if (path.empty() || wide.empty()) return false;
  // Absolute, so that a change of folder cannot misdirect the removal.
  DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0 || length >= longest_path) return false;
  for (int i = 0; i < slot_count; ++i) {
    int expected = free_slot;
    if (!slots[i].state.compare_exchange_strong(expected, filling)) continue;
    slots[i].kind = kind;
    if (GetFullPathNameW(wide.c_str(), longest_path, slots[i].path, nullptr) == 0) {
      slots[i].state.store(free_slot);
      return false;
    }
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
  for (Slot& slot : slots) {
    if (slot.state.load() != noted) continue;
    if (slot.kind == Temporary::Kind::file) DeleteFileW(slot.path);
    if (slot.kind == Temporary::Kind::folder) remove_folder(slot.path);
  }
  for (Slot& slot : slots) {
    if (slot.state.load() == noted && slot.kind == Temporary::Kind::empty_folder) RemoveDirectoryW(slot.path);
  }
}

}  // namespace host::process
