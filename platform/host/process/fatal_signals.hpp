#pragma once
// Every signal whose default action ends the process (SIGKILL aside, which cannot be
// caught) is caught, so that what the run took over is put back and its temporaries are
// removed first; then the signal's own default action ends the process, and the exit status
// tells which signal it was. A signal the process was started with ignored (nohup, a
// background job) stays ignored.

#include <signal.h>

#include <vector>

namespace host::process {

// Installs the handlers (once; later calls do nothing). exit() puts back and removes too.
void catch_fatal_signals();

// The signals caught: every one whose default action is to end the process, but SIGKILL.
const std::vector<int>& fatal_signals();

// Something to put back before the process ends (a terminal's modes): async-signal-safe,
// and harmless to run twice. Run by the handlers and at exit(), until removed.
using Restore = void (*)();
void add_restore(Restore restore);
void remove_restore(Restore restore);

// Holds the fatal signals back while it lives: a commit done meanwhile is done whole before
// a signal can end the process.
class HeldSignals {
 public:
  HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  ~HeldSignals();

 private:
  sigset_t previous_;
};

}  // namespace host::process
