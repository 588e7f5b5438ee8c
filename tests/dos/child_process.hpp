#pragma once
// A child process the DOSBox tests start (Xvfb, dosbox, xdotool): it dies with the test,
// and ending it never waits forever.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
 public:
  // Starts argv[0] from PATH with the extra environment entries; keep_fd stays open in
  // the child (-1: none). Standard output and error go to log_path (empty: /dev/null).
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& log_path = "", int keep_fd = -1);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running();
  // The exit status if the process ends within the timeout.
  std::optional<int> wait_for(std::chrono::milliseconds timeout);
  // SIGTERM, then SIGKILL if it has not gone within a second.
  void stop();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a short command to its end; a command that outlives the timeout is killed.
// Returns its exit status, or nothing after a timeout.
std::optional<int> run_command(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                               std::chrono::milliseconds timeout);
