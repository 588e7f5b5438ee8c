#include "xvfb_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

// Xvfb writes the display number it took once it takes connections, and only then.
std::string read_display_number(int fd, Clock::time_point deadline) {
  std::string number;
  while (number.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()).count();
    struct pollfd readable = {fd, POLLIN, 0};
    if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) return "";
    char bytes[64];
    ssize_t n = read(fd, bytes, sizeof bytes);
    if (n <= 0) return "";  // it ended before it had a display
    number.append(bytes, static_cast<size_t>(n));
  }
  number.resize(number.find('\n'));
  return number;
}

}  // namespace

bool XvfbServer::start(int width, int height, Command command, std::string& error,
                       const std::vector<std::string>& options) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    error = "no pipe for Xvfb's display number";
    return false;
  }
  // -displayfd: the server takes the first display whose sockets no other server holds, so
  // two tests never share one. -noreset: by default the server resets whenever its last
  // client leaves and drops a client that connects meanwhile; SDL 1.2 (DOSBox) opens the
  // display, closes it and opens it again at once, and on a busy machine the server sees
  // the close and the new connection together.
  command.arguments = {"Xvfb", "-displayfd", "3", "-screen", "0",
                       std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"};
  command.arguments.insert(command.arguments.end(), options.begin(), options.end());
  command.pass_descriptor = pipe_fds[1];
  server_ = Child(command);
  close(pipe_fds[1]);
  const std::string number = read_display_number(pipe_fds[0], Clock::now() + 20s);
  close(pipe_fds[0]);
  if (number.empty()) {
    server_.stop();
    error = "Xvfb did not start";
    return false;
  }
  display_ = ":" + number;
  return true;
}

}  // namespace test_support
