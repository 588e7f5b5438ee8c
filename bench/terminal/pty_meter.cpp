// pty_meter [--graphics COLUMNSxROWS:WIDTHxHEIGHT[:kitty|inline|sixel]] SECONDS RESULT_FILE PROGRAM [ARGUMENT...]
//
// Runs PROGRAM for SECONDS in a pseudo-terminal the size of the terminal this runs in,
// passing its output on to that terminal and the terminal's input (key presses, replies to
// queries) back to it, so that the program draws as it would there. With --graphics it is
// the terminal itself instead: a pseudo-terminal of that many cells and pixels that answers
// as a terminal with pictures of that kind (kitty graphics, the default: the query's yes;
// inline images: mlterm's terminfo name; sixel: 4 among the device attributes) and throws
// the output away. Then it ends the program with SIGTERM and writes one line to RESULT_FILE:
//
//   user_seconds system_seconds wall_seconds bytes pictures
//
// user and system seconds are the program's CPU time; bytes what it wrote to its terminal
// during the SECONDS; pictures the bursts of output among them, a burst being output after
// at least 2 ms of silence (a program that draws a picture writes it in one go). The meter
// reads everything as soon as it comes, so it holds no program back.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds burst_gap{2};

bool write_fully(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

int usage() {
  fprintf(stderr,
          "usage: pty_meter [--graphics COLUMNSxROWS:WIDTHxHEIGHT[:kitty|inline|sixel]] SECONDS RESULT_FILE PROGRAM "
          "[ARGUMENT...]\n");
  return 2;
}

constexpr char attributes_request[] = "\x1b[c";
// What a terminal with each kind of pictures answers to the display's questions.
const char* answer_for(const char* kind) {
  if (strcmp(kind, "kitty") == 0) return "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
  if (strcmp(kind, "inline") == 0) return "\x1bP1+r544E=6D6C7465726D\x1b\\\x1b[?62;22c";
  if (strcmp(kind, "sixel") == 0) return "\x1b[?62;4;22c";
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  struct winsize given {};
  bool graphics = false;
  const char* graphics_answer = nullptr;
  if (argc > 2 && strcmp(argv[1], "--graphics") == 0) {
    unsigned columns = 0, rows = 0, width = 0, height = 0;
    char kind[8] = "kitty";
    int fields = sscanf(argv[2], "%ux%u:%ux%u:%7s", &columns, &rows, &width, &height, kind);
    graphics_answer = answer_for(kind);
    if (fields < 4 || columns == 0 || rows == 0 || columns > 65535 || rows > 65535 || width > 65535 ||
        height > 65535 || graphics_answer == nullptr)
      return usage();
    given = {static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), static_cast<unsigned short>(width),
             static_cast<unsigned short>(height)};
    graphics = true;
    argc -= 2;
    argv += 2;
  }
  if (argc < 4) return usage();
  char* end = nullptr;
  double seconds = strtod(argv[1], &end);
  if (end == argv[1] || *end != 0 || !(seconds > 0)) return usage();
  FILE* result = fopen(argv[2], "w");
  if (result == nullptr) {
    fprintf(stderr, "pty_meter: cannot write %s: %s\n", argv[2], strerror(errno));
    return 2;
  }

  struct winsize size {};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) {
    size.ws_col = 80;
    size.ws_row = 25;
  }
  if (graphics) size = given;
  struct termios modes {};
  bool terminal = !graphics && tcgetattr(STDIN_FILENO, &modes) == 0;

  int master = -1;
  Clock::time_point start = Clock::now();
  pid_t child = forkpty(&master, nullptr, terminal ? &modes : nullptr, &size);
  if (child < 0) {
    fprintf(stderr, "pty_meter: %s\n", strerror(errno));
    return 2;
  }
  if (child == 0) {
    execvp(argv[3], argv + 3);
    fprintf(stderr, "pty_meter: cannot run %s: %s\n", argv[3], strerror(errno));
    _exit(127);
  }

  if (terminal) {
    struct termios raw = modes;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }

  Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  Clock::time_point last_output{};
  unsigned long long bytes = 0, pictures = 0;
  bool input_open = !graphics;
  bool answered = false;
  char buffer[1 << 16];
  for (;;) {
    Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    struct pollfd fds[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    int timeout = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
    int ready = poll(fds, input_open ? 2 : 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (fds[0].revents != 0) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the program has ended
      Clock::time_point at = Clock::now();
      if (bytes == 0 || at - last_output >= burst_gap) ++pictures;
      last_output = at;
      bytes += static_cast<unsigned long long>(n);
      if (!graphics) {
        write_fully(STDOUT_FILENO, buffer, static_cast<size_t>(n));
      } else if (!answered && memmem(buffer, static_cast<size_t>(n), attributes_request, 3) != nullptr) {
        write_fully(master, graphics_answer, strlen(graphics_answer));
        answered = true;
      }
    }
    if (input_open && fds[1].revents != 0) {
      ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) {
        input_open = false;
      } else {
        write_fully(master, buffer, static_cast<size_t>(n));
      }
    }
  }
  double wall = std::chrono::duration<double>(Clock::now() - start).count();

  kill(child, SIGTERM);
  // Keep reading while it goes, so that its last words cannot block it; a program that
  // does not go within two seconds is killed.
  int status = 0;
  struct rusage usage {};
  Clock::time_point kill_at = Clock::now() + std::chrono::seconds(2);
  for (;;) {
    pid_t gone = wait4(child, &status, WNOHANG, &usage);
    if (gone == child) break;
    if (Clock::now() >= kill_at) kill(child, SIGKILL);
    struct pollfd fd = {master, POLLIN, 0};
    if (poll(&fd, 1, 20) > 0 && read(master, buffer, sizeof buffer) <= 0) {
      wait4(child, &status, 0, &usage);
      break;
    }
  }
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  close(master);

  auto seconds_of = [](const struct timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  fprintf(result, "%.4f %.4f %.4f %llu %llu\n", seconds_of(usage.ru_utime), seconds_of(usage.ru_stime), wall, bytes,
          pictures);
  return fclose(result) == 0 ? 0 : 2;
}
