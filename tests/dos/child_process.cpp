/*
 * Starts a command with an adjusted environment and its output sent to a log, then follows it by
 * polling until it ends or is killed. The constructor forks and execs; running() reaps the child
 * and stores its status, and wait_for() and stop() build on that, so the status is collected once
 * and stays readable afterwards. A failed fork counts as not running and yields no status.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& log_path, int keep_fd) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
  for (const std::string& extra : environment) {
    // The name keeps its '=', so an entry for PATH= drops the inherited PATH but not PATHEXT;
    // every extra entry must contain one.
    std::string name = extra.substr(0, extra.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
    env.push_back(extra);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The child goes when the test does, however the test ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal would come; a changed parent id
    // reveals that.
    if (getppid() != parent) _exit(127);
    setpgid(0, 0);
    int log = open(log_path.empty() ? "/dev/null" : log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    int input = open("/dev/null", O_RDONLY);
    dup2(input, 0);
    dup2(log, 1);
    dup2(log, 2);
    for (int fd = 3; fd < 256; ++fd) {
      if (fd != keep_fd) close(fd);
    }
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    // Death by a signal maps above 128: SIGKILL, 9, gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

std::optional<int> ChildProcess::wait_for(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

void ChildProcess::stop() {
  if (!running()) return;
  // The negative pid reaches the child's whole group; the plain pid covers a child that has not
  // yet called setpgid.
  kill(-pid_, SIGTERM);
  kill(pid_, SIGTERM);
  if (!wait_for(std::chrono::seconds(1))) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    wait_for(std::chrono::seconds(5));
  }
}

std::optional<int> run_command(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                               std::chrono::milliseconds timeout) {
  ChildProcess child(argv, environment);
  return child.wait_for(timeout);
}
