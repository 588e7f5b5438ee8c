#pragma once
// The terminal taken over: raw input, the alternate screen, the cursor hidden, and the
// kitty keyboard protocol where the terminal has it. Everything is put back on every way
// out: finish, exit(), and every signal that ends the process (process/fatal_signals.hpp,
// which runs the restore first). SIGTSTP gives the terminal back while stopped; SIGINT (the
// terminal's Ctrl-C from outside its raw keyboard), SIGWINCH and SIGCONT are noted and wake
// the display's poll.
//
// One session at a time: the signal handlers work on process-wide state.

#include <stdint.h>

#include <string>

namespace host::terminal {

// What signals brought since the last look.
struct Signals {
  bool interrupt = false;  // SIGINT: Ctrl-C from outside the raw terminal
  bool resize = false;     // SIGWINCH, or SIGCONT: the screen must be drawn again
};

class TerminalSession {
 public:
  TerminalSession() = default;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  // Takes the terminal over; false with a one-line `error` when standard input and output
  // are not a terminal.
  bool open(std::string& error);

  int input_fd() const { return 0; }
  // Non-blocking: a write takes what the terminal has room for.
  int output_fd() const { return output_fd_; }
  // Readable when a signal has come in; emptied by empty_wake_fd once a wait has seen it.
  int wake_fd() const;
  void empty_wake_fd();

  void size(uint16_t& columns, uint16_t& rows) const;
  // The text area in pixels, where the terminal says; 0 x 0 where it does not.
  void pixels(uint16_t& width, uint16_t& height) const;
  Signals take_signals();

  // Writes the bytes in full, waiting for the terminal (for the start and the end only).
  void write_all(const std::string& bytes);

  // Pushes the kitty keyboard flags; the restore pops them again.
  void use_keyboard_protocol(unsigned flags);
  // Pictures may be shown: every way out sends `removal` (which removes them) first.
  void use_pictures(const std::string& removal);

  // The alternate screen left, the cursor shown, the keyboard protocol off: the normal
  // screen as it was, still in raw mode.
  void leave_screen();
  // Terminal modes and signal handlers as they were. Also done by the destructor.
  void close();

 private:
  void set_texts(const std::string& enter);

  std::string keyboard_pop_;
  std::string picture_removal_;
  bool active_ = false;
  int output_fd_ = -1;
  bool own_output_fd_ = false;
};

}  // namespace host::terminal
