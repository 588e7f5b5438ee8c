#include "capture_clock.hpp"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace window_test {

namespace {

// NNNNNN.png: its retrace; anything else: -1.
int retrace_of(const fs::path& file) {
  const std::string name = file.filename().string();
  if (name.size() != 10 || file.extension() != ".png") return -1;
  for (size_t i = 0; i < 6; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
  }
  return atoi(name.c_str());
}

// The newest picture in this folder, and in the hidden folders a run stages its pictures
// in before it puts them in place at its end. The program moves and removes files as it
// goes: whatever vanishes meanwhile is passed over.
int newest_in(const fs::path& folder, bool with_staging) {
  int newest = -1;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    newest = std::max(newest, retrace_of(entry->path()));
    if (with_staging && entry->path().filename().string().rfind(".partial-", 0) == 0)
      newest = std::max(newest, newest_in(entry->path(), false));
  }
  return newest;
}

}  // namespace

int CaptureClock::retrace() const { return newest_in(folder_, true); }

std::optional<std::string> CaptureClock::picture_file(int retrace) const {
  char name[16];
  snprintf(name, sizeof name, "%06d.png", retrace);
  std::error_code error;
  if (fs::exists(fs::path(folder_) / name, error)) return (fs::path(folder_) / name).string();
  for (fs::directory_iterator entry(folder_, error), end; !error && entry != end; entry.increment(error)) {
    const fs::path staged = entry->path() / name;
    if (entry->path().filename().string().rfind(".partial-", 0) == 0 && fs::exists(staged, error)) return staged.string();
  }
  return std::nullopt;
}

bool CaptureClock::wait_for(int retrace, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (this->retrace() < retrace) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

bool CaptureClock::wait_for_redraw(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto left = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  };
  // 200 ms: 14 retraces of 70.086 a second.
  if (!wait_for(retrace() + 14, left())) return false;
  return wait_for(retrace() + 2, left());
}

}  // namespace window_test
