/*
 * Runs a program or a function in a child process and gives the test its exit code and what it
 * wrote. The constructor prepares the environment, arguments and descriptors, then forks; the
 * child arranges its streams and starts the command, while the parent closes its copies. Output
 * goes to files in memory, to a log or to a pseudo-terminal. wait_for collects the exit code and
 * stores it, and signal, stop and run build on that stored code to know whether the process is
 * still theirs.
 */
#include "child_process.hpp"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <fstream>
#include <thread>
#include <utility>

extern char** environ;

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

// A death by signal counts as 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Never negative, because poll takes a negative time as no limit. Less than a whole millisecond
// counts as 0, which wait_for treats as time up.
int milliseconds_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

std::string name_of(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Changes apply in order, on top of the test's own environment unless only_this_environment is
// set. "A=1" replaces A, "A=" makes it empty and a bare "A" removes it. The old entry is erased
// first, so a changed name does not appear twice.
std::vector<std::string> environment_for(const Command& command) {
  std::vector<std::string> environment;
  if (!command.only_this_environment) {
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  }
  for (const std::string& change : command.environment) {
    std::erase_if(environment, [&](const std::string& entry) { return name_of(entry) == name_of(change); });
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  return environment;
}

// An unnamed file in memory: the child writes to it without ever blocking, the test reads
// it whenever it likes.
int memory_file(const char* name) { return memfd_create(name, MFD_CLOEXEC); }

// The child's descriptor shares its file position with this one. pread takes its own offset and
// leaves that position alone, so reading while the child runs does not move where it writes next.
std::string contents_of(int fd) {
  std::string text;
  if (fd < 0) return text;
  char buffer[65536];
  for (off_t at = 0;;) {
    ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    at += n;
  }
  return text;
}

void close_if_open(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// In the child: why it cannot go on, where the test will see it.
[[noreturn]] void fail_in_child(const char* what) {
  // _exit skips the exit handlers and the flushing of stdio buffers copied from the test, which
  // would otherwise run or be written a second time.
  dprintf(2, "%s: %s\n", what, strerror(errno));
  _exit(127);
}

}  // namespace

Child::Child(const Command& command) {
  if (command.arguments.empty() && !command.function) {
    ADD_FAILURE() << "a child needs a program or a function";
    return;
  }
  std::vector<std::string> environment = environment_for(command);
  std::vector<char*> argv, envp;
  for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int input = -1, log = -1, slave = -1;
  if (command.input) {
    input = memory_file("input");
    // The whole input is written before the fork and the position set back to 0, so the child
    // reads it from the start and then meets the end of the file.
    if (input < 0 || write(input, command.input->data(), command.input->size()) != ssize_t(command.input->size()) ||
        lseek(input, 0, SEEK_SET) != 0) {
      ADD_FAILURE() << "no room for the child's input: " << strerror(errno);
      close_if_open(input);
      return;
    }
  }
  if (command.terminal) {
    struct winsize size = {command.terminal->rows, command.terminal->columns, command.terminal->width,
                           command.terminal->height};
    if (openpty(&terminal_, &slave, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "no pseudo-terminal: " << strerror(errno);
      close_if_open(input);
      return;
    }
    fcntl(terminal_, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
  } else if (!command.log_file.empty()) {
    log = open(command.log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
      ADD_FAILURE() << command.log_file << ": " << strerror(errno);
      close_if_open(input);
      return;
    }
  } else {
    output_ = memory_file("output");
    if (!command.errors_with_output) errors_ = memory_file("errors");
  }

  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // Dies with the test, whatever way the test ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the test ended before prctl took effect, the death signal would never come; a changed
    // parent shows that, and the child leaves by itself.
    if (getppid() != parent) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Blocked and ignored signals outlast exec, and a function run without exec would keep the
    // test's handlers too, so the mask and the handling both start afresh.
    for (int number = 1; number < NSIG; ++number) ::signal(number, SIG_DFL);
    struct rlimit no_core {};
    setrlimit(RLIMIT_CORE, &no_core);
    if (slave >= 0) {
      // This terminal as its controlling terminal, on 0, 1 and 2, in a process group of its own.
      if (login_tty(slave) != 0) fail_in_child("login_tty");
    } else {
      // A process group of its own (setsid), which stop() ends as a whole.
      setsid();
      int null = open("/dev/null", O_RDWR);
      dup2(input >= 0 ? input : null, 0);
      int out = log >= 0 ? log : output_ >= 0 ? output_ : null;
      dup2(out, 1);
      dup2(errors_ >= 0 ? errors_ : out, 2);
    }
    unsigned first_closed = 3;
    if (command.pass_descriptor >= 0) {
      // The descriptor arrives as number 3, so 9 becomes 3. dup2 clears close-on-exec on the copy
      // but does nothing when both numbers are equal, hence the separate case. This must follow
      // the copies to 0, 1 and 2, since 3 may have been one of their sources.
      if (command.pass_descriptor == 3)
        fcntl(3, F_SETFD, 0);
      else
        dup2(command.pass_descriptor, 3);
      first_closed = 4;
    }
    // Close-on-exec does not help a function, which never calls exec, so the rest is closed by
    // hand.
    close_range(first_closed, ~0u, 0);
    if (!command.folder.empty() && chdir(command.folder.c_str()) != 0) fail_in_child(command.folder.c_str());
    // What the function leaves in stdio buffers is lost unless it flushes them, as _exit does not.
    if (command.function) _exit(command.function());
    execvpe(argv[0], argv.data(), envp.data());
    fail_in_child(argv[0]);
  }
  close_if_open(input);
  close_if_open(log);
  // If the test kept the child's side open, read_terminal would never see the terminal end.
  close_if_open(slave);
  if (pid_ < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    close_descriptors();
    return;
  }
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

Child::Child(Child&& other) noexcept { *this = std::move(other); }

// The child held so far is stopped first, since its numbers are about to be overwritten. The
// source is left with -1 throughout, so its destructor neither kills nor closes what moved.
Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    stop();
    close_descriptors();
    pid_ = std::exchange(other.pid_, -1);
    pidfd_ = std::exchange(other.pidfd_, -1);
    output_ = std::exchange(other.output_, -1);
    errors_ = std::exchange(other.errors_, -1);
    terminal_ = std::exchange(other.terminal_, -1);
    exit_code_ = std::exchange(other.exit_code_, std::nullopt);
  }
  return *this;
}

Child::~Child() {
  stop();
  close_descriptors();
}

void Child::close_descriptors() {
  close_if_open(pidfd_);
  close_if_open(output_);
  close_if_open(errors_);
  close_if_open(terminal_);
}

// Gives the exit code, or nullopt if the child still runs at the deadline. waitpid hands out a
// status once, so the code is stored for later calls. The look comes before the deadline check, so
// 0ms still finds a child that has ended.
std::optional<int> Child::wait_for(Milliseconds timeout) {
  if (exit_code_ || pid_ <= 0) return exit_code_;
  Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exit_code_ = exit_code_of(status);
      return exit_code_;
    }
    if (done < 0 && errno != EINTR) {
      exit_code_ = -1;
      return exit_code_;
    }
    int left = milliseconds_left(deadline);
    if (left == 0) return std::nullopt;
    if (pidfd_ < 0) {
      // A kernel without process descriptors: look again in a while.
      std::this_thread::sleep_for(std::min(Milliseconds(20), Milliseconds(left)));
      continue;
    }
    struct pollfd ended = {pidfd_, POLLIN, 0};
    // The descriptor becomes readable when the child ends. The result of poll is not needed: after
    // an early return the loop asks waitpid again.
    poll(&ended, 1, left);
  }
}

bool Child::signal(int number) {
  // The optional tests true for any stored code, 0 included. A child not yet waited for keeps its
  // process number, so kill cannot reach a stranger.
  if (pid_ <= 0 || wait_for(0ms)) return false;
  return kill(pid_, number) == 0;
}

bool Child::wait_stopped(Milliseconds timeout) {
  // The state letter follows the name in parentheses, which may itself hold any character.
  const std::string stat = "/proc/" + std::to_string(pid_) + "/stat";
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0 && !exit_code_) {
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    const size_t name_end = line.rfind(')');
    if (name_end != std::string::npos && line.compare(name_end, 3, ") T") == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

// The group is signalled to reach the child's own children, and the child by itself in case it has
// not yet made its group. SIGTERM gets 2 seconds; SIGKILL then also ends a child that ignores it
// or is stopped.
void Child::stop() {
  if (pid_ <= 0 || exit_code_) return;
  kill(-pid_, SIGTERM);
  kill(pid_, SIGTERM);
  if (!wait_for(2s)) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    wait_for(5s);
  }
}

std::string Child::output() const { return contents_of(output_); }
std::string Child::errors() const { return contents_of(errors_); }

// True means the terminal may still give more, even if nothing came in time or a signal
// interrupted the wait, so callers look at what was added and call again until false.
bool Child::read_terminal(std::string& into, Milliseconds timeout) {
  if (terminal_ < 0) return false;
  struct pollfd readable = {terminal_, POLLIN, 0};
  int ready = poll(&readable, 1, static_cast<int>(timeout.count()));
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return true;
  char bytes[65536];
  ssize_t n = read(terminal_, bytes, sizeof bytes);
  if (n <= 0) return false;  // every holder of the child's side has closed it
  into.append(bytes, static_cast<size_t>(n));
  return true;
}

bool Child::type(const std::string& bytes) {
  return terminal_ >= 0 && write(terminal_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

Finished run(const Command& command, Milliseconds timeout) {
  Finished finished;
  Child child(command);
  if (!child.started()) return finished;
  std::optional<int> code = child.wait_for(timeout);
  if (!code) {
    finished.timed_out = true;
    ADD_FAILURE() << (command.arguments.empty() ? "the child" : command.arguments[0]) << " still ran after "
                  << timeout.count() << " ms and was killed";
    child.stop();
    // stop has already collected the code, so this only fetches it: 143 if SIGTERM, 15, ended the
    // child.
    code = child.wait_for(0ms);
  }
  finished.exit_code = code.value_or(-1);
  finished.output = child.output();
  finished.errors = child.errors();
  return finished;
}

}  // namespace test_support
