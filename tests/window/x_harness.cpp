#include "x_harness.hpp"

#include <errno.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace window_test {

namespace {

using Clock = std::chrono::steady_clock;

int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

int milliseconds_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

Child::Child(Child&& other) noexcept { *this = std::move(other); }

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    stop();
    pid_ = other.pid_;
    pidfd_ = other.pidfd_;
    exit_code_ = other.exit_code_;
    other.pid_ = -1;
    other.pidfd_ = -1;
    other.exit_code_.reset();
  }
  return *this;
}

Child::~Child() { stop(); }

Child Child::start(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int input,
                   int output, int keep_fd) {
  std::vector<char*> args, env;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  const pid_t parent = getpid();
  Child child;
  child.pid_ = fork();
  if (child.pid_ == 0) {
    // Dies with the test, whatever way the test ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    setsid();
    int null = open("/dev/null", O_RDWR);
    dup2(input >= 0 ? input : null, 0);
    dup2(output >= 0 ? output : null, 1);
    dup2(output >= 0 ? output : null, 2);
    if (keep_fd >= 0) dup2(keep_fd, 3);
    if (isatty(0)) ioctl(0, TIOCSCTTY, 0);
    execvpe(args[0], args.data(), env.data());
    _exit(127);
  }
  if (child.pid_ > 0) child.pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, child.pid_, 0));
  return child;
}

std::optional<int> Child::wait_for(Milliseconds timeout) {
  if (exit_code_ || pid_ <= 0) return exit_code_;
  Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exit_code_ = decode_status(status);
      return exit_code_;
    }
    if (done < 0 && errno != EINTR) {
      exit_code_ = -1;
      return exit_code_;
    }
    int left = milliseconds_left(deadline);
    if (left == 0) return std::nullopt;
    if (pidfd_ < 0) {
      std::this_thread::sleep_for(std::min(Milliseconds(20), Milliseconds(left)));
      continue;
    }
    struct pollfd fd = {pidfd_, POLLIN, 0};
    poll(&fd, 1, left);
  }
}

void Child::stop() {
  if (pid_ > 0 && !exit_code_) {
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    if (!wait_for(2s)) {
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      wait_for(5s);
    }
  }
  if (pidfd_ >= 0) close(pidfd_);
  pidfd_ = -1;
}

Finished run(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             Milliseconds timeout) {
  Finished finished;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return finished;
  Child child = Child::start(argv, environment, -1, pipe_fds[1]);
  close(pipe_fds[1]);
  Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    struct pollfd fd = {pipe_fds[0], POLLIN, 0};
    int left = milliseconds_left(deadline);
    if (left == 0 || poll(&fd, 1, left) <= 0) break;
    char buffer[4096];
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    finished.output.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  std::optional<int> code = child.wait_for(Milliseconds(milliseconds_left(deadline)));
  finished.exit_code = code ? *code : -1;
  return finished;
}

std::vector<std::string> clean_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    if (starts_with(entry, "ZENDOK_") || starts_with(entry, "SDL_") || starts_with(entry, "DISPLAY=") ||
        starts_with(entry, "WAYLAND_DISPLAY=")) {
      continue;
    }
    environment.push_back(entry);
  }
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

std::optional<Image> read_png(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return std::nullopt;
  }
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = (uint32_t{bytes[3 * i]} << 16) | (uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  }
  return image;
}

XServer::~XServer() {
  window_manager_.stop();
  server_.stop();
}

bool XServer::start(int width, int height, bool window_manager, std::string& error) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    error = "pipe failed";
    return false;
  }
  // Xvfb picks a free display number itself and writes it to descriptor 3.
  server_ = Child::start({"Xvfb", "-displayfd", "3", "-screen", "0",
                          std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                          "-noreset"},
                         clean_environment(), -1, -1, pipe_fds[1]);
  close(pipe_fds[1]);
  std::string number;
  Clock::time_point deadline = Clock::now() + 10s;
  while (number.find('\n') == std::string::npos) {
    struct pollfd fd = {pipe_fds[0], POLLIN, 0};
    int left = milliseconds_left(deadline);
    if (left == 0 || poll(&fd, 1, left) <= 0) break;
    char buffer[64];
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  if (number.find('\n') == std::string::npos) {
    error = "Xvfb did not start";
    return false;
  }
  number.resize(number.find('\n'));
  display_.clear();
  display_.push_back(':');
  display_ += number;
  if (!window_manager) return true;

  window_manager_ = Child::start({"openbox", "--sm-disable"}, environment());
  deadline = Clock::now() + 10s;
  while (Clock::now() < deadline) {
    std::optional<std::string> check = tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
    if (check && check->find("window id") != std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  }
  error = "openbox did not start";
  return false;
}

std::vector<std::string> XServer::environment(const std::vector<std::string>& extra) const {
  std::vector<std::string> environment = clean_environment(extra);
  environment.push_back("DISPLAY=" + display_);
  return environment;
}

std::optional<std::string> XServer::tool(const std::vector<std::string>& argv, Milliseconds timeout) const {
  Finished finished = run(argv, environment(), timeout);
  if (finished.exit_code != 0) return std::nullopt;
  return finished.output;
}

std::optional<std::string> XServer::find_window(const std::string& window_class, Milliseconds timeout) const {
  Clock::time_point deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    std::optional<std::string> found = tool({"xdotool", "search", "--onlyvisible", "--class", window_class});
    if (found && !found->empty()) return found->substr(0, found->find('\n'));
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

std::optional<std::pair<int, int>> XServer::window_size(const std::string& window) const {
  std::optional<std::string> info = tool({"xwininfo", "-id", window});
  if (!info) return std::nullopt;
  std::istringstream lines(*info);
  std::string line;
  int width = -1, height = -1;
  while (std::getline(lines, line)) {
    size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos) continue;
    if (line.compare(at, 6, "Width:") == 0) width = atoi(line.c_str() + at + 6);
    if (line.compare(at, 7, "Height:") == 0) height = atoi(line.c_str() + at + 7);
  }
  if (width < 0 || height < 0) return std::nullopt;
  return std::pair{width, height};
}

bool XServer::wait_for_size(const std::string& window, int width, int height, Milliseconds timeout) const {
  Clock::time_point deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (window_size(window) == std::pair{width, height}) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

std::optional<Image> XServer::screenshot(const std::string& window, const std::string& path) const {
  if (!tool({"import", "-window", window, "-depth", "8", "png24:" + path})) return std::nullopt;
  return read_png(path);
}

bool XServer::activate(const std::string& window) const {
  return tool({"xdotool", "windowactivate", "--sync", window}).has_value();
}

bool XServer::xdotool(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return tool(argv).has_value();
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "window_test.XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace window_test
