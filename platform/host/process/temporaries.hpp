#pragma once
// Files and folders a run writes before it knows it will finish: noted here, they are removed
// whatever way the process ends, by a fatal signal's handler or at exit(), unless their
// owner commits or removes them first and forgets them.
//
// The notes sit in a fixed table of plain data, so that a signal handler can read them.

#include <string>

namespace host::process {

class Temporary {
 public:
  enum class Kind : int {
    file,          // a file, unlinked
    folder,        // a folder of this run's own: the files in it, then the folder
    empty_folder,  // a folder made for the run: removed only if nothing is left in it
  };

  Temporary() = default;
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() { forget(); }

  // Notes `path` (made absolute, so a change of folder cannot misdirect the removal).
  // False when the table is full or the path too long; the caller then has no temporary.
  bool note(const std::string& path, Kind kind);
  // The owner has committed or removed it: no longer removed for it.
  void forget();

 private:
  int slot_ = -1;
};

// Removes every noted temporary now. Async-signal-safe.
void remove_temporaries_now();

}  // namespace host::process
