// zendok as XScreenSaver runs it, end to end: the daemon, on an X server of the test's own,
// blanks the screen with the intro, which draws into the saver's window, and ends it with
// SIGTERM when the screen is unblanked. XScreenSaver runs no hack as root, so the daemon
// runs as nobody, with a home folder of the test's holding a .xscreensaver that names the
// intro alone; following the intro's end needs root too (strace attaches to it).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "capture_clock.hpp"
#include "picture_match.hpp"
#include "x_harness.hpp"

namespace {

using namespace window_test;
namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The process of this program run by nobody, once there is one.
std::optional<pid_t> find_process(const std::string& program, Milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const fs::path wanted = fs::canonical(program);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
      struct stat owner {};
      if (stat(entry->path().c_str(), &owner) != 0 || owner.st_uid != nobody) continue;
      std::error_code gone;
      if (fs::read_symlink(entry->path() / "exe", gone) == wanted) return atoi(entry->path().filename().c_str());
    }
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

// A variable of a running process's environment.
std::string variable_of(pid_t pid, const std::string& name) {
  const std::string environment = read_file("/proc/" + std::to_string(pid) + "/environ");
  std::istringstream entries(environment);
  std::string entry;
  while (std::getline(entries, entry, '\0')) {
    if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
  }
  return "";
}

TEST(XScreenSaver, RunsTheIntroInItsWindowAndEndsItWithSigterm) {
  if (geteuid() != 0) GTEST_SKIP() << "XScreenSaver runs no hack as root, so this runs it as nobody, which takes root";
  for (const char* tool : {"xscreensaver", "xscreensaver-command", "strace", "setpriv"}) {
    ASSERT_EQ(run({"sh", "-c", std::string("command -v ") + tool}, clean_environment()).exit_code, 0)
        << tool << " is missing (Debian: xscreensaver, strace, util-linux)";
  }
  XServer server;
  std::string error;
  ASSERT_TRUE(server.start(1024, 768, false, error)) << error;
  TemporaryDirectory files;
  ASSERT_EQ(chmod(files.path().c_str(), 0755), 0);
  const std::string home = files.file("home"), frames = files.file("frames"), log = files.file("xscreensaver.log");
  for (const std::string& folder : {home, frames}) {
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
  }
  // One hack, no fading, no lock, no splash: blanked means the intro runs. Its capture
  // stages a picture per retrace in `frames`, which shows what it drew, and that a signal
  // leaves nothing there.
  std::ofstream(home + "/.xscreensaver") << "mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\n"
                                            "splash: False\ntimeout: 0:30:00\ndpmsEnabled: False\n"
                                            "programs: env ZENDOK_CAPTURE=" + frames + "/ " ZENDOK_PROGRAM " --root\n";
  const std::vector<std::string> as_nobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env",
                                              "HOME=" + home};
  const auto command = [&](std::initializer_list<std::string> words) {
    std::vector<std::string> argv = as_nobody;
    argv.insert(argv.end(), words);
    return argv;
  };
  if (run(command({"test", "-x", ZENDOK_PROGRAM}), server.environment()).exit_code != 0)
    GTEST_SKIP() << "nobody cannot run " ZENDOK_PROGRAM " (a folder above it is closed to others)";
  Child daemon({.arguments = command({"xscreensaver", "-no-splash", "-verbose"}),
                .environment = server.environment(),
                .only_this_environment = true,
                .log_file = log});
  // The daemon answers once it is up.
  bool up = false;
  for (auto deadline = std::chrono::steady_clock::now() + 20s; !up && std::chrono::steady_clock::now() < deadline;) {
    up = run(command({"xscreensaver-command", "-time"}), server.environment()).exit_code == 0;
    if (!up) std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(up) << read_file(log);
  ASSERT_EQ(run(command({"xscreensaver-command", "-activate"}), server.environment()).exit_code, 0);

  const std::optional<pid_t> hack = find_process(ZENDOK_PROGRAM, 20s);
  ASSERT_TRUE(hack.has_value()) << "XScreenSaver never started the intro:\n" << read_file(log);
  const std::string window = variable_of(*hack, "XSCREENSAVER_WINDOW");
  ASSERT_FALSE(window.empty());
  // Its end, followed from outside: XScreenSaver, not the test, is its parent.
  const std::string trace = files.file("strace");
  Child tracer({.arguments = {"strace", "-e", "trace=none", "-e", "signal=TERM", "-o", trace, "-p",
                              std::to_string(*hack)}});
  bool attached = false;
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       !attached && std::chrono::steady_clock::now() < deadline;) {
    attached = tracer.errors().find("attached") != std::string::npos;
    if (!attached) std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(attached) << tracer.errors();

  // The saver's window, all 1024 x 768 of it 4:3, shows one of the fire's pictures of the
  // last 200 ms or so.
  const CaptureClock clock(frames);
  ASSERT_TRUE(clock.wait_for(70, 20s)) << "the program's clock stands at " << clock.retrace();
  ASSERT_TRUE(clock.wait_for_redraw()) << "the program's clock stands at " << clock.retrace();
  const int first = clock.retrace() - 14;
  std::optional<Image> shot = server.screenshot(window, files.file("saver.png"));
  ASSERT_TRUE(shot.has_value());
  const int last = clock.retrace();
  const StagedMatch shown = match_staged(*shot, clock, first, last, {0, 0, 1024, 768});
  EXPECT_TRUE(shown.picture) << "the saver's window shows none of the pictures of retraces " << first << " to "
                             << last << shown.tried;

  // Unblanked: the intro is ended by SIGTERM, at once, quietly, leaving nothing behind.
  ASSERT_EQ(run(command({"xscreensaver-command", "-deactivate"}), server.environment()).exit_code, 0);
  EXPECT_TRUE(tracer.wait_for(10s).has_value()) << "the intro did not end";
  const std::string followed = read_file(trace);
  EXPECT_NE(followed.find("--- SIGTERM"), std::string::npos) << followed;
  EXPECT_NE(followed.find("+++ killed by SIGTERM +++"), std::string::npos) << followed;
  EXPECT_TRUE(fs::is_empty(frames)) << "the capture's staging was left behind";
  EXPECT_EQ(read_file(log).find("zendok:"), std::string::npos) << "the intro said something:\n" << read_file(log);
  run(command({"xscreensaver-command", "-exit"}), server.environment());
  daemon.wait_for(10s);
}

}  // namespace
