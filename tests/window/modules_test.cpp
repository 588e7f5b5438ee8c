// The window display and the captures are modules the programs load only when a run needs
// them: which libraries a run loads, and where the modules are looked for.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "x_harness.hpp"

namespace fs = std::filesystem;

namespace {

using namespace window_test;

// These tests run the real program as a child process in a controlled environment and judge it by
// its exit code, the start of its output and the files left behind. Which libraries were loaded is
// read from the dynamic linker's own report: reporting_to asks for it and loaded_in collects it
// once the run has ended. Where modules are looked for is tested by copying the program into
// temporary trees, with real, planted or altered modules placed around it. The display named here
// is one no server is expected to answer, so a window request gets as far as loading its module
// and then fails in a predictable way.
const char* const dead_display = "DISPLAY=:65000";

// Everything the dynamic linker loaded for the runs whose reports went to `folder`.
std::string loaded_in(const fs::path& folder) {
  std::string report;
  // The linker adds the process id to the name it is given, so the file names are not known
  // beforehand and one run may leave several; the whole folder is read instead.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path());
    report.append(std::istreambuf_iterator<char>(in), {});
  }
  return report;
}

// The list is taken by value, so the two linker settings are added to a copy. LD_DEBUG=files makes
// glibc's dynamic linker report each file it loads, including those loaded later through dlopen.
// LD_DEBUG_OUTPUT sends the report to files, which keeps it out of the output the tests compare.
// Each run needs a folder of its own, or the reports would mix.
std::vector<std::string> reporting_to(const fs::path& folder, std::vector<std::string> settings) {
  settings.push_back("LD_DEBUG=files");
  settings.push_back("LD_DEBUG_OUTPUT=" + (folder / "ld").string());
  return clean_environment(settings);
}

// Runs zendok in a terminal of its own (a pseudo-terminal), reading what it draws until it
// has gone and closed its side.
int run_in_terminal(const std::vector<std::string>& environment) {
  Child zendok({.arguments = {ZENDOK_PROGRAM},
                .environment = environment,
                .only_this_environment = true,
                .terminal = test_support::TerminalSize{80, 25}});
  std::string drawn;
  auto give_up = std::chrono::steady_clock::now() + 30s;
  // The terminal has to be drained while the program draws: its buffer is finite, and a program
  // blocked on a full one would not reach its end. Each read waits at most 1 s, so the 30 s limit
  // is looked at even when nothing is drawn.
  while (std::chrono::steady_clock::now() < give_up && zendok.read_terminal(drawn, 1s)) {
  }
  // A program still running after 5 s gives -1, which cannot pass for the exit code 0 the caller
  // expects.
  return zendok.wait_for(5s).value_or(-1);
}

TEST(ProgramModules, ARunLoadsOnlyTheLibrariesItUses) {
  TemporaryDirectory headless, terminal, window, capture;
  // A run ended by its ZENDOK_LIMIT is expected to exit with 124, so that code also tells that the
  // program started and ran up to the limit.
  Finished ended = run({ZENDOK_PROGRAM}, reporting_to(headless.path(), {"ZENDOK_DISPLAY=headless", "ZENDOK_LIMIT=1f"}));
  EXPECT_EQ(ended.exit_code, 124) << ended.output;
  EXPECT_EQ(run_in_terminal(reporting_to(terminal.path(), {"ZENDOK_DISPLAY=terminal", "ZENDOK_KEYS=300ms:space",
                                                           "TERM=xterm-256color"})),
            0);
  // A window asked for loads the module and SDL2 with it, even when it then cannot open.
  ended = run({ZENDOK_PROGRAM}, reporting_to(window.path(), {"ZENDOK_DISPLAY=window", dead_display}));
  EXPECT_EQ(ended.exit_code, 2) << ended.output;
  // A capture loads its module, and libpng and giflib with it.
  ended = run({ZENDOK_PROGRAM}, reporting_to(capture.path(), {"ZENDOK_DISPLAY=headless", "ZENDOK_LIMIT=1f",
                                                              "ZENDOK_CAPTURE=" + capture.file("last.png")}));
  EXPECT_EQ(ended.exit_code, 124) << ended.output;

  // The initialisers below read the reports, so this table has to come after all four runs. Each
  // flag is the expected answer both ways: false requires that the library is absent.
  struct Case {
    const char* what;
    std::string loaded;
    bool sdl, png, terminfo;
  } cases[] = {{"headless", loaded_in(headless.path()), false, false, false},
               {"terminal", loaded_in(terminal.path()), false, false, true},
               {"window", loaded_in(window.path()), true, false, false},
               {"capture", loaded_in(capture.path()), false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this check an empty report would satisfy every "not loaded" expectation. Every run
    // loads the C library, so its name proves that the linker did report.
    ASSERT_NE(c.loaded.find("libc.so"), std::string::npos) << "no report from the dynamic linker";
    EXPECT_EQ(c.loaded.find("libSDL2") != std::string::npos, c.sdl);
    EXPECT_EQ(c.loaded.find("libX11") != std::string::npos, c.sdl);
    EXPECT_EQ(c.loaded.find("libpng") != std::string::npos, c.png);
    // giflib shares the flag of libpng because the one capture module brings in both, even though
    // this run writes only a PNG.
    EXPECT_EQ(c.loaded.find("libgif") != std::string::npos, c.png);
    EXPECT_EQ(c.loaded.find("libtinfo") != std::string::npos, c.terminfo);
  }
}

// The first half runs a lone copy of the program and expects each kind of request to fail with its
// own message; the second half adds the modules under lib/zendok and expects the same requests to
// get further.
TEST(ProgramModules, LookedForBesideTheProgramAndInLibZendokBesideItsBin) {
  TemporaryDirectory tree;
  const fs::path bin = fs::path(tree.path()) / "bin", lib = fs::path(tree.path()) / "lib" / "zendok";
  fs::create_directories(bin);
  const std::string program = (bin / "zendok").string();
  fs::copy_file(ZENDOK_PROGRAM, program);

  struct Case {
    const char* what;
    std::vector<std::string> settings;
    const char* message;
  } missing[] = {
      {"asked for", {"ZENDOK_DISPLAY=window", dead_display}, "ZENDOK_DISPLAY=window: cannot load the window display: "},
      {"chosen", {dead_display}, "ZENDOK_DISPLAY: no window can be opened and this is not a terminal"},
      {"a capture", {"ZENDOK_DISPLAY=headless", "ZENDOK_CAPTURE=" + tree.file("run.gif")},
       "ZENDOK_CAPTURE: cannot load the capture module: "},
  };
  for (const Case& c : missing) {
    SCOPED_TRACE(std::string("no module: ") + c.what);
    Finished ended = run({program}, clean_environment(c.settings));
    EXPECT_EQ(ended.exit_code, 2);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The rest of the message is left open.
    EXPECT_EQ(ended.output.rfind(c.message, 0), 0u) << ended.output;
    // The first newline must be the last character, which means exactly one line. Empty output
    // would pass here, since npos equals 0 - 1 in size_t, but the prefix test above has already
    // failed it.
    EXPECT_EQ(ended.output.find('\n'), ended.output.size() - 1) << ended.output;
  }

  // Made only now, so that the cases above found no module in either place.
  fs::create_directories(lib);
  fs::copy_file(WINDOW_MODULE, lib / fs::path(WINDOW_MODULE).filename());
  fs::copy_file(CAPTURE_MODULE, lib / fs::path(CAPTURE_MODULE).filename());
  Finished ended = run({program}, clean_environment({"ZENDOK_DISPLAY=window", dead_display}));
  EXPECT_EQ(ended.exit_code, 2);
  // The complaint has moved from loading the module to opening the window, and that can only
  // happen once the module was found.
  EXPECT_EQ(ended.output.rfind("ZENDOK_DISPLAY=window: cannot open a window", 0), 0u)
      << "the installed module was found and opened: " << ended.output;
  ended = run({program}, clean_environment({"ZENDOK_DISPLAY=headless", "ZENDOK_LIMIT=1f",
                                            "ZENDOK_CAPTURE=" + tree.file("last.png")}));
  EXPECT_EQ(ended.exit_code, 124) << ended.output;
  EXPECT_TRUE(fs::is_regular_file(tree.file("last.png"))) << "the installed capture module wrote the capture";
}

}  // namespace
