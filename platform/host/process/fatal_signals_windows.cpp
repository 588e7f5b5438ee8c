// Windows: the console's Ctrl-C, Ctrl-Break, close, log-off and shut-down events and the C
// runtime's fatal signals put back and remove, as the POSIX signals do on Linux. A console
// event's handler runs on a thread of its own, so HeldSignals is a lock it waits for.
#include <windows.h>

#include <sys/types.h>  // sigset_t, which fatal_signals.hpp names

#include <stdlib.h>

#include <atomic>
#include <mutex>

#include "host/process/fatal_signals.hpp"
#include "host/process/temporaries.hpp"

namespace host::process {

namespace {

constexpr int restore_count = 4;
std::atomic<Restore> restores[restore_count];

// Held by a commit; the console handler takes it before removing anything.
std::recursive_mutex& commit_lock() {
  static std::recursive_mutex lock;
  return lock;
}

void put_back_and_remove() {
  for (std::atomic<Restore>& slot : restores) {
    if (Restore restore = slot.load()) restore();
  }
  remove_temporaries_now();
}

void at_exit() { put_back_and_remove(); }

void ensure_exit_hook() {
  static bool hooked = false;
  if (!hooked) atexit(at_exit);
  hooked = true;
}

// Ctrl-C counts as Ctrl-Break: both end the run, with the code Windows gives an
// interrupted console program.
BOOL WINAPI on_console_event(DWORD event) {
  std::lock_guard<std::recursive_mutex> held(commit_lock());
  put_back_and_remove();
  ExitProcess(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? STATUS_CONTROL_C_EXIT : 255);
  return TRUE;
}

void on_fatal(int number) {
  put_back_and_remove();
  signal(number, SIG_DFL);
  raise(number);
}

}  // namespace

const std::vector<int>& fatal_signals() {
  static const std::vector<int> signals = {SIGINT, SIGILL, SIGFPE, SIGSEGV, SIGTERM, SIGBREAK, SIGABRT};
  return signals;
}

void catch_fatal_signals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  ensure_exit_hook();
  SetConsoleCtrlHandler(on_console_event, TRUE);
  for (int number : fatal_signals()) {
    if (number == SIGINT || number == SIGBREAK) continue;  // the console handler's
    signal(number, on_fatal);
  }
}

void add_restore(Restore restore) {
  ensure_exit_hook();
  for (std::atomic<Restore>& slot : restores) {
    Restore expected = nullptr;
    if (slot.compare_exchange_strong(expected, restore)) return;
  }
}

void remove_restore(Restore restore) {
  for (std::atomic<Restore>& slot : restores) {
    Restore expected = restore;
    slot.compare_exchange_strong(expected, nullptr);
  }
}

HeldSignals::HeldSignals() : previous_() { commit_lock().lock(); }

HeldSignals::~HeldSignals() { commit_lock().unlock(); }

}  // namespace host::process
