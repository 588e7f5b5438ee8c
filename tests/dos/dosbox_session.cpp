/*
 * Turns a DosboxRun into files in a fresh temporary folder (key map, batch file, configuration),
 * then starts Xvfb and a dosbox that reads them. The folder's drive subfolder is D: inside DOSBox,
 * so what the batch file writes there (two dumps and RC.TXT) is what the dump and exit code
 * methods read back. Keys and screenshot requests go in through xdotool, and pictures come back as
 * new files in the capture subfolder. Set-up stops at its first failure, reported to the test, and
 * only a complete one sets started_.
 */
#include "dosbox_session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Keys DOSBox passes on, by SDL 1.2 key symbol; Print Screen takes the screenshot instead.
// A mapper file replaces all of DOSBox's bindings, so every key the tests send is here.
constexpr const char* key_map = R"(hand_scrshot "key 316"
key_esc "key 27"
key_enter "key 13"
key_space "key 32"
key_a "key 97"
key_b "key 98"
key_f1 "key 282"
key_f11 "key 292"
key_f12 "key 293"
key_up "key 273"
key_right "key 275"
key_lshift "key 304"
key_lctrl "key 306"
key_lalt "key 308"
key_pause "key 19"
)";

// A path under the build folder as drive C: sees it.
std::string dos_path(std::string path) {
  // "programs/dos/LUMORA.COM" becomes C:\programs\dos\LUMORA.COM, C: being the build folder
  // mounted by the configuration.
  std::replace(path.begin(), path.end(), '/', '\\');
  return "C:\\" + path;
}

std::string batch_file(const DosboxRun& run) {
  std::ostringstream bat;
  bat << "@ECHO OFF\r\n";
  // This dump comes ahead of the `before` commands too, so BEFORE.BIN shows the screen without
  // anything they change.
  bat << dos_path("tests/dos/programs/SCRDUMP.COM") << " D:\\BEFORE.BIN\r\n";
  for (const std::string& command : run.before) bat << dos_path("tests/dos/programs/" + command) << "\r\n";
  if (run.start_on_key) bat << "PAUSE\r\n";
  bat << dos_path(run.program) << "\r\n";
  // ERRORLEVEL n holds for every exit code of n or more: counted up, RC ends exact.
  bat << "SET RC=0\r\n";
  // After exit code 3 the lines for 1, 2 and 3 hold and the rest do not, so RC goes 1, 2, 3 and
  // stays. After 0 none holds and RC keeps the 0 set above.
  for (int code = 1; code <= 255; ++code) bat << "IF ERRORLEVEL " << code << " SET RC=" << code << "\r\n";
  bat << dos_path("tests/dos/programs/SCRDUMP.COM") << " D:\\AFTER.BIN\r\n";
  // Written last, so RC.TXT exists only once the program has ended and the second dump has run.
  bat << "ECHO %RC%> D:\\RC.TXT\r\n";
  // Leaving the shell ends DOSBox itself, which is what exit_code() waits for.
  bat << "EXIT\r\n";
  return bat.str();
}

// ZENDOK_DOS_CYCLES_SCALE (e.g. 0.5 or 2) runs every test on a slower or faster emulated CPU
// than it asks for, as another machine would; 0 when the setting is not a positive number.
double cycles_scale() {
  const char* text = std::getenv("ZENDOK_DOS_CYCLES_SCALE");
  if (text == nullptr || *text == '\0') return 1.0;
  char* end = nullptr;
  double scale = std::strtod(text, &end);
  // The whole text must be a number: "2x" leaves end on the x and gives 0. NaN fails the
  // comparisons and infinity the upper bound, so both give 0 as well.
  return *end == '\0' && scale > 0.0 && scale <= 100.0 ? scale : 0.0;
}

std::string configuration(int cycles, const fs::path& folder) {
  std::ostringstream conf;
  // With usescancodes off, the numbers in the mapper file are taken as SDL key symbols, as key_map
  // writes them.
  conf << "[sdl]\nfullscreen=false\noutput=surface\nusescancodes=false\nmapperfile=" << (folder / "keys.map").string()
       << "\n[dosbox]\nmachine=vgaonly\nmemsize=16\ncaptures=" << (folder / "capture").string()
       << "\n[render]\nframeskip=0\naspect=false\nscaler=none\n"
       << "[cpu]\ncore=normal\ncputype=386\ncycles=fixed " << cycles << "\n"
       << "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
       << "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\nmididevice=none\n"
       << "[dos]\nxms=false\nems=false\numb=false\n"
       << "[autoexec]\n@ECHO OFF\nMOUNT C \"" << dos_build_folder().string() << "\"\nMOUNT D \""
       << (folder / "drive").string() << "\"\nD:\nD:\\RUN.BAT\n";
  return conf.str();
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace

fs::path dos_build_folder() {
  const char* folder = std::getenv("ZENDOK_DOS_BUILD");
  return folder != nullptr ? fs::path(folder) : fs::path(ZENDOK_DOS_BUILD_DEFAULT);
}

DosboxSession::DosboxSession(const DosboxRun& run) {
  // A writable array, since mkdtemp puts the chosen name in place of the X's.
  char name[] = "/tmp/zendok-dosbox-XXXXXX";
  if (mkdtemp(name) == nullptr) {
    ADD_FAILURE() << "no temporary folder";
    return;
  }
  // Set before anything else can fail: the later returns still leave a constructed object, whose
  // destructor removes this folder.
  folder_ = name;
  const double scale = cycles_scale();
  if (scale == 0.0) {
    ADD_FAILURE() << "ZENDOK_DOS_CYCLES_SCALE must be a number above 0 and up to 100, not \""
                  << std::getenv("ZENDOK_DOS_CYCLES_SCALE") << '"';
    return;
  }
  // Rounded to the nearest and at least 1: 3000 cycles at 0.5 give 1500.
  const int cycles = std::max(1, static_cast<int>(run.cycles * scale + 0.5));
  // Taken from the rounded cycles actually used: 3000 over 1500 is 2, while 3000 over 6000 would
  // be 0.5 and is raised to 1, so limits never shrink.
  slowness_ = std::max(1.0, static_cast<double>(run.cycles) / cycles);
  fs::create_directory(folder_ / "drive");
  fs::create_directory(folder_ / "capture");
  write_file(folder_ / "keys.map", key_map);
  write_file(folder_ / "drive" / "RUN.BAT", batch_file(run));
  write_file(folder_ / "dosbox.conf", configuration(cycles, folder_));

  if (!fs::exists(dos_build_folder() / run.program)) {
    ADD_FAILURE() << (dos_build_folder() / run.program) << " is missing: build the dos preset first";
    return;
  }
  std::string error;
  if (!xvfb_.start(1024, 768, {.log_file = (folder_ / "xvfb.log").string()}, error)) {
    ADD_FAILURE() << error;
    return;
  }
  display_ = xvfb_.display();
  // HOME points into the session's folder, which keeps the user's own DOSBox settings out of the
  // run.
  dosbox_ = test_support::Child(
      {.arguments = {"dosbox", "-conf", (folder_ / "dosbox.conf").string(), "-noconsole"},
       .environment = {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "HOME=" + folder_.string()},
       .log_file = (folder_ / "dosbox.log").string()});
  // Keys go to the window with the input focus; there is no window manager to give it.
  test_support::Finished found = test_support::run(
      {.arguments = {"xdotool", "search", "--sync", "--onlyvisible", "--limit", "1", "--class", "dosbox", "windowfocus",
                     "--sync"},
       .environment = {"DISPLAY=" + display_}},
      15s);
  if (found.exit_code != 0) {
    ADD_FAILURE() << "the DOSBox window did not come up on " << display_ << " (xdotool: exit code " << found.exit_code
                  << ", " << found.output << found.errors << ")\n"
                  << log();
    return;
  }
  started_ = true;
}

DosboxSession::~DosboxSession() {
  // The processes go first, as they hold their logs and drive files in the folder removed next.
  end();
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

std::chrono::milliseconds DosboxSession::stretched(std::chrono::milliseconds limit) const {
  return std::chrono::milliseconds(static_cast<int64_t>(static_cast<double>(limit.count()) * slowness_));
}

void DosboxSession::end() {
  // DOSBox before the display it draws on. exit_code() may have called this already when the
  // destructor does, so both stops must bear a second call.
  dosbox_.stop();
  xvfb_.stop();
}

void DosboxSession::xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The 5 s cover the sleeps inside the arguments too, which bounds how long a chord press() can
  // play.
  EXPECT_EQ(test_support::run({.arguments = argv, .environment = {"DISPLAY=" + display_}}, 5s).exit_code, 0)
      << "xdotool failed";
}

void DosboxSession::key(const std::string& keys) { xdotool({"key", "--delay", "60", keys}); }
void DosboxSession::key_down(const std::string& key) { xdotool({"keydown", key}); }
void DosboxSession::key_up(const std::string& key) { xdotool({"keyup", key}); }

void DosboxSession::press(const std::vector<std::string>& chord) {
  std::vector<std::string> steps;
  // The whole chord is one xdotool command, so its timing does not hang on starting processes.
  // {"Control_L", "Up"} becomes Control_L down, 0.1 s, Up down, 0.1 s, then 0.05 s, Up up,
  // Control_L up.
  for (const std::string& key : chord) steps.insert(steps.end(), {"keydown", key, "sleep", "0.1"});
  steps.insert(steps.end(), {"sleep", "0.05"});
  for (auto key = chord.rbegin(); key != chord.rend(); ++key) steps.insert(steps.end(), {"keyup", *key});
  xdotool(steps);
}

std::optional<Screenshot> DosboxSession::screenshot() {
  // A key sent while DOSBox is still starting up is lost: asked again after a while.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!dosbox_.running()) return std::nullopt;
    xdotool({"key", "Print"});
    if (std::optional<Screenshot> shot = new_screenshot(1500ms)) return shot;
  }
  return std::nullopt;
}

std::optional<Screenshot> DosboxSession::new_screenshot(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& entry : fs::directory_iterator(folder_ / "capture")) {
      const std::string name = entry.path().filename().string();
      // Any name not yet returned counts as new, so a picture that comes late for one attempt is
      // still picked up by the next.
      if (entry.path().extension() != ".png" || seen_shots_.contains(name)) continue;
      // DOSBox finishes writing the file within a moment.
      for (int attempt = 0; attempt < 20; ++attempt) {
        if (std::optional<Picture> picture = test_support::read_png(entry.path().string())) {
          // Marked as seen only once read whole: a file that stays unreadable for the 20 tries
          // (about 400 ms) is tried again by the next call.
          seen_shots_.insert(name);
          // The time is when the picture was read back, somewhat after the key was sent.
          return Screenshot{std::move(*picture), std::chrono::steady_clock::now()};
        }
        std::this_thread::sleep_for(20ms);
      }
      return std::nullopt;
    }
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

std::optional<int> DosboxSession::exit_code(std::chrono::milliseconds timeout) {
  if (!dosbox_.started()) return std::nullopt;
  if (!dosbox_.wait_for(stretched(timeout))) {
    // The log is read into the failure before end() stops the processes.
    ADD_FAILURE() << "DOSBox did not finish in time\n" << log();
    end();
    return std::nullopt;
  }
  std::ifstream in(folder_ / "drive" / "RC.TXT");
  int code = -1;
  // Nothing, rather than a made-up code, when DOSBox ended without the batch file reaching its
  // RC.TXT line.
  if (!(in >> code)) return std::nullopt;
  return code;
}

std::optional<ScreenDump> DosboxSession::dump_before() const {
  return read_screen_dump((folder_ / "drive" / "BEFORE.BIN").string());
}
std::optional<ScreenDump> DosboxSession::wait_for_dump_before(std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + stretched(timeout);
  for (;;) {
    // Read back whole or not at all: a dump still being written is not one yet.
    if (std::optional<ScreenDump> dump = dump_before()) return dump;
    // Checked after the read, so even a zero timeout looks for the dump once.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
}
std::optional<ScreenDump> DosboxSession::dump_after() const {
  return read_screen_dump((folder_ / "drive" / "AFTER.BIN").string());
}

std::string DosboxSession::log() const {
  std::ifstream in(folder_ / "dosbox.log");
  std::ostringstream text;
  // A log that is absent or empty gives an empty string, so this can be called at any stage of a
  // failed start.
  text << in.rdbuf();
  return text.str();
}
