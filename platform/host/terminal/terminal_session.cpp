#include "host/terminal/terminal_session.hpp"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "host/process/fatal_signals.hpp"

namespace host::terminal {

namespace {

// Process-wide, for the signal handlers: only plain data, set up before they are installed.
struct Saved {
  volatile sig_atomic_t screen_taken = 0;  // alternate screen on, cursor hidden
  volatile sig_atomic_t modes_taken = 0;   // raw mode on
  struct termios modes {};
  struct termios raw {};
  int output_flags = 0;   // of fd 1, when it had to be made non-blocking itself
  int restore_flags_fd = -1;
  char enter[64] = {};
  size_t enter_length = 0;
  char leave[128] = {};
  size_t leave_length = 0;
  int wake_read = -1;
  int wake_write = -1;
  volatile sig_atomic_t interrupt = 0;
  volatile sig_atomic_t resize = 0;
};
Saved saved;

constexpr int noted_signals[] = {SIGINT, SIGWINCH, SIGCONT};
struct sigaction previous_noted[sizeof noted_signals / sizeof *noted_signals];
struct sigaction previous_stop;

void write_fully(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

// Async-signal-safe: write(), tcsetattr() and fcntl() only.
void leave_screen_now() {
  if (saved.screen_taken) {
    saved.screen_taken = 0;
    write_fully(STDOUT_FILENO, saved.leave, saved.leave_length);
  }
}

void restore_modes_now() {
  leave_screen_now();
  if (saved.modes_taken) {
    saved.modes_taken = 0;
    // Flush: key events still on their way (releases, replies) must not reach the shell.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved.modes);
    if (saved.restore_flags_fd >= 0) fcntl(saved.restore_flags_fd, F_SETFL, saved.output_flags);
  }
}

void wake() {
  if (saved.wake_write >= 0) {
    int kept = errno;
    char byte = 0;
    ssize_t ignored = write(saved.wake_write, &byte, 1);
    (void)ignored;
    errno = kept;
  }
}

void on_stop(int) {
  // Stopped from outside: give the terminal back while away; SIGCONT takes it again.
  int kept = errno;
  bool had = saved.modes_taken;
  restore_modes_now();
  if (had) saved.modes_taken = -1;
  errno = kept;
  raise(SIGSTOP);
}

void on_noted(int signal_number) {
  if (signal_number == SIGINT) saved.interrupt = 1;
  if (signal_number == SIGWINCH) saved.resize = 1;
  if (signal_number == SIGCONT) {
    if (saved.modes_taken == -1) {
      int kept = errno;
      tcsetattr(STDIN_FILENO, TCSANOW, &saved.raw);
      write_fully(STDOUT_FILENO, saved.enter, saved.enter_length);
      saved.modes_taken = 1;
      saved.screen_taken = 1;
      errno = kept;
    }
    saved.resize = 1;
  }
  wake();
}

// A signal ignored from the start (nohup, a background job) stays ignored.
void install(int signal_number, void (*handler)(int), struct sigaction* previous) {
  sigaction(signal_number, nullptr, previous);
  if (previous->sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, previous);
}

void set_text(char* buffer, size_t& length, const char* text) {
  length = strlen(text);
  memcpy(buffer, text, length);
}

}  // namespace

TerminalSession::~TerminalSession() { close(); }

int TerminalSession::wake_fd() const { return saved.wake_read; }

bool TerminalSession::open(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "ZENDOK_DISPLAY=terminal: standard input and output must be a terminal";
    return false;
  }
  if (tcgetattr(STDIN_FILENO, &saved.modes) != 0) {
    error = std::string("ZENDOK_DISPLAY=terminal: cannot read the terminal modes: ") + strerror(errno);
    return false;
  }
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("ZENDOK_DISPLAY=terminal: ") + strerror(errno);
    return false;
  }
  saved.wake_read = pipe_fds[0];
  saved.wake_write = pipe_fds[1];

  // A second opening of the terminal, so that making it non-blocking leaves the shell's
  // own file description (and whatever else shares fd 1) alone.
  saved.restore_flags_fd = -1;
  const char* name = ttyname(STDOUT_FILENO);
  output_fd_ = name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  own_output_fd_ = output_fd_ >= 0;
  if (!own_output_fd_) {
    output_fd_ = STDOUT_FILENO;
    saved.output_flags = fcntl(STDOUT_FILENO, F_GETFL);
    saved.restore_flags_fd = STDOUT_FILENO;
    fcntl(STDOUT_FILENO, F_SETFL, saved.output_flags | O_NONBLOCK);
  }

  saved.raw = saved.modes;
  saved.raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  saved.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  saved.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  saved.raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  saved.raw.c_cflag |= CS8;
  saved.raw.c_cc[VMIN] = 1;
  saved.raw.c_cc[VTIME] = 0;

  // Alternate screen, cursor hidden; leaving: CAN ends any sequence a dropped picture cut
  // short, then colours reset, cursor shown, normal screen.
  set_text(saved.enter, saved.enter_length, "\x1b[?1049h\x1b[?25l");
  set_text(saved.leave, saved.leave_length, "\x18\x1b[0m\x1b[?25h\x1b[?1049l");

  process::add_restore(restore_modes_now);
  for (size_t i = 0; i < sizeof noted_signals / sizeof *noted_signals; ++i) {
    install(noted_signals[i], on_noted, &previous_noted[i]);
  }
  install(SIGTSTP, on_stop, &previous_stop);

  tcsetattr(STDIN_FILENO, TCSANOW, &saved.raw);
  saved.modes_taken = 1;
  write_all(std::string(saved.enter, saved.enter_length));
  saved.screen_taken = 1;
  active_ = true;
  return true;
}

void TerminalSession::size(uint16_t& columns, uint16_t& rows) const {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    columns = 80;
    rows = 25;
    return;
  }
  columns = size.ws_col;
  rows = size.ws_row;
}

void TerminalSession::pixels(uint16_t& width, uint16_t& height) const {
  struct winsize size {};
  const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
  width = known ? size.ws_xpixel : 0;
  height = known ? size.ws_ypixel : 0;
}

void TerminalSession::empty_wake_fd() {
  char drain[64];
  while (read(saved.wake_read, drain, sizeof drain) > 0) {
  }
}

// The flags alone: looked at several times a retrace, so without a system call.
Signals TerminalSession::take_signals() {
  Signals signals;
  if (saved.interrupt) {
    saved.interrupt = 0;
    signals.interrupt = true;
  }
  if (saved.resize) {
    saved.resize = 0;
    signals.resize = true;
  }
  return signals;
}

void TerminalSession::write_all(const std::string& bytes) { write_fully(STDOUT_FILENO, bytes.data(), bytes.size()); }

void TerminalSession::use_keyboard_protocol(unsigned flags) {
  std::string push = "\x1b[>" + std::to_string(flags) + "u";
  write_all(push);
  // Pushed on the alternate screen's own stack, so popped before leaving it.
  keyboard_pop_ = "\x1b[<u";
  set_texts(std::string(saved.enter, saved.enter_length) + push);
}

void TerminalSession::use_pictures(const std::string& removal) {
  picture_removal_ = removal;
  set_texts(std::string(saved.enter, saved.enter_length));
}

// The way out: the picture removed, the keyboard flags popped, then the normal screen.
void TerminalSession::set_texts(const std::string& enter) {
  const std::string leave = "\x18" + picture_removal_ + keyboard_pop_ + "\x1b[0m\x1b[?25h\x1b[?1049l";
  saved.screen_taken = 0;  // the texts change; no handler may read them halfway
  set_text(saved.enter, saved.enter_length, enter.c_str());
  set_text(saved.leave, saved.leave_length, leave.c_str());
  saved.screen_taken = 1;
}

void TerminalSession::leave_screen() { leave_screen_now(); }

void TerminalSession::close() {
  if (!active_) return;
  active_ = false;
  restore_modes_now();
  process::remove_restore(restore_modes_now);
  for (size_t i = 0; i < sizeof noted_signals / sizeof *noted_signals; ++i) {
    sigaction(noted_signals[i], &previous_noted[i], nullptr);
  }
  sigaction(SIGTSTP, &previous_stop, nullptr);
  if (own_output_fd_) ::close(output_fd_);
  output_fd_ = -1;
  ::close(saved.wake_read);
  ::close(saved.wake_write);
  saved.wake_read = saved.wake_write = -1;
}

}  // namespace host::terminal
