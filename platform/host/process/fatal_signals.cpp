#include "host/process/fatal_signals.hpp"

#include <errno.h>
#include <pthread.h>
#include <stdlib.h>

#include <atomic>

#include "host/process/temporaries.hpp"

namespace host::process {

namespace {

constexpr int restore_count = 4;
std::atomic<Restore> restores[restore_count];
static_assert(std::atomic<Restore>::is_always_lock_free, "the handler reads them");

void put_back_and_remove() {
  for (std::atomic<Restore>& slot : restores) {
    if (Restore restore = slot.load()) restore();
  }
  remove_temporaries_now();
}

void on_fatal(int number) {
  int kept = errno;
  put_back_and_remove();
  // Now the default action, with the signal's own exit status (and core, where it has one).
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(number, &default_action, nullptr);
  raise(number);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  // A fault comes back as its instruction runs again, to the default action.
  errno = kept;
}

void at_exit() { put_back_and_remove(); }

void ensure_exit_hook() {
  static bool hooked = false;
  if (!hooked) atexit(at_exit);
  hooked = true;
}

sigset_t fatal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : fatal_signals()) sigaddset(&set, number);
  return set;
}

// A stack for the handler of a fault that ran out of stack.
alignas(16) char handler_stack[64 * 1024];

}  // namespace

const std::vector<int>& fatal_signals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGHUP,  SIGINT,    SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,
                             SIGUSR1, SIGSEGV,   SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                             SIGXFSZ, SIGVTALRM, SIGPROF,   SIGPOLL, SIGPWR,  SIGSYS};
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) list.push_back(number);
    return list;
  }();
  return signals;
}

void catch_fatal_signals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  ensure_exit_hook();

  stack_t stack{};
  stack.ss_sp = handler_stack;
  stack.ss_size = sizeof handler_stack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_handler = on_fatal;
  // One handler at a time: a second signal waits, and finds the process gone.
  action.sa_mask = fatal_set();
  action.sa_flags = SA_ONSTACK;
  // Each handler set and the one before it read in one call, the signals held meanwhile, so
  // that one ignored from the start (nohup) is ignored again before it could be taken.
  sigset_t held = fatal_set(), before;
  pthread_sigmask(SIG_BLOCK, &held, &before);
  for (int number : fatal_signals()) {
    struct sigaction inherited {};
    if (sigaction(number, &action, &inherited) != 0) continue;
    if (inherited.sa_handler == SIG_IGN) sigaction(number, &inherited, nullptr);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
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

HeldSignals::HeldSignals() {
  sigset_t held = fatal_set();
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace host::process
