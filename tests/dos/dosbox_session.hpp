#pragma once
// One run of Debian's dosbox on its own Xvfb: a generated configuration (VGA only, no
// sound, keys and the screenshot key mapped), a batch file that runs the given DOS
// commands, records the exit code of the program under test through a chain of
// IF ERRORLEVEL lines and dumps the display before and after it (SCRDUMP.COM), keys sent
// with xdotool, screenshots through DOSBox's own capture. Everything it started is ended
// and its folder removed when it goes, on every path.
//
// Every time limit given to it is for the cycles the run asks for: on a slower emulated CPU
// (ZENDOK_DOS_CYCLES_SCALE below 1) the program gets that much longer for the same work. A
// faster one keeps the limit, as the intros' waits on the timer take as long as ever.

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "dosbox_colour.hpp"
#include "screen_dump.hpp"
#include "xvfb_server.hpp"

struct DosboxRun {
  // What runs before the program, e.g. "BRKKEY.COM" (from the test programs folder).
  std::vector<std::string> before = {};
  // The program under test, as a path under the dos build folder, e.g. "programs/dos/LUMORA.COM".
  std::string program;
  // Emulated instructions per millisecond.
  int cycles = 3000;
  // The batch file pauses before the program, which starts on a key (key()): a test that
  // sends it knows a moment before the program began.
  bool start_on_key = false;
};

struct Screenshot {
  Picture picture;
  std::chrono::steady_clock::time_point taken;
};

class DosboxSession {
 public:
  // Starts Xvfb and dosbox; fails the test (and leaves nothing running) if either does
  // not come up.
  explicit DosboxSession(const DosboxRun& run);
  ~DosboxSession();

  bool started() const { return started_; }
  // A limit for the cycles asked for, on the emulated CPU the run got.
  std::chrono::milliseconds stretched(std::chrono::milliseconds limit) const;
  // xdotool key names: "space", "a", "F1", "shift"; `keydown`/`keyup` variants hold keys.
  void key(const std::string& keys);
  void key_down(const std::string& key);
  void key_up(const std::string& key);
  // Holds the keys down in order, each 100 ms after the one before, then lets them go in
  // reverse, as a hand plays a chord ({"Control_L", "Up"}).
  void press(const std::vector<std::string>& chord);
  // Takes a screenshot and waits for the picture (nothing after a few seconds).
  std::optional<Screenshot> screenshot();
  // Screenshots until `done` accepts one or the time is up; returns all it took.
  template <typename Done>
  std::vector<Screenshot> screenshots_until(Done done, std::chrono::milliseconds limit);

  // Waits for the batch file to finish; the exit code of the program under test.
  std::optional<int> exit_code(std::chrono::milliseconds timeout);
  std::optional<ScreenDump> dump_before() const;
  // The dump before the program, once SCRDUMP.COM has written it: it holds the fonts that
  // screenshots are read back with.
  std::optional<ScreenDump> wait_for_dump_before(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  std::optional<ScreenDump> dump_after() const;
  std::string log() const;

 private:
  std::optional<Screenshot> new_screenshot(std::chrono::milliseconds timeout);
  void xdotool(const std::vector<std::string>& arguments);
  void end();

  std::filesystem::path folder_;
  std::string display_;
  test_support::XvfbServer xvfb_;
  test_support::Child dosbox_;
  std::set<std::string> seen_shots_;
  double slowness_ = 1.0;  // the cycles asked for over those given, at least 1
  bool started_ = false;
};

// Where the .COM programs were built (the dos preset's folder).
std::filesystem::path dos_build_folder();

template <typename Done>
std::vector<Screenshot> DosboxSession::screenshots_until(Done done, std::chrono::milliseconds limit) {
  std::vector<Screenshot> shots;
  auto deadline = std::chrono::steady_clock::now() + stretched(limit);
  while (std::chrono::steady_clock::now() < deadline) {
    std::optional<Screenshot> shot = screenshot();
    if (!shot) break;
    shots.push_back(std::move(*shot));
    if (done(shots.back())) break;
  }
  return shots;
}
