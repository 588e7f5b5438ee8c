// The window display and the captures are modules the programs load only when a run needs
// them: which libraries a run loads, and where the modules are looked for.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/machine/module_interface_version.hpp"
#include "program_run.hpp"

namespace fs = std::filesystem;

namespace {

using test_support::Child;
using test_support::clean_environment;
using test_support::Finished;
using test_support::run;
using test_support::TemporaryDirectory;
using namespace std::chrono_literals;

const char* const dead_display = "DISPLAY=:65000";

// Everything the dynamic linker loaded for the runs whose reports went to `folder`.
std::string loaded_in(const fs::path& folder) {
  std::string report;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path());
    report.append(std::istreambuf_iterator<char>(in), {});
  }
  return report;
}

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
  while (std::chrono::steady_clock::now() < give_up && zendok.read_terminal(drawn, 1s)) {
  }
  return zendok.wait_for(5s).value_or(-1);
}

TEST(ProgramModules, ARunLoadsOnlyTheLibrariesItUses) {
  TemporaryDirectory headless, terminal, window, capture;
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
    ASSERT_NE(c.loaded.find("libc.so"), std::string::npos) << "no report from the dynamic linker";
    EXPECT_EQ(c.loaded.find("libSDL2") != std::string::npos, c.sdl);
    EXPECT_EQ(c.loaded.find("libX11") != std::string::npos, c.sdl);
    EXPECT_EQ(c.loaded.find("libpng") != std::string::npos, c.png);
    EXPECT_EQ(c.loaded.find("libgif") != std::string::npos, c.png);
    EXPECT_EQ(c.loaded.find("libtinfo") != std::string::npos, c.terminfo);
  }
}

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
    EXPECT_EQ(ended.output.rfind(c.message, 0), 0u) << ended.output;
    EXPECT_EQ(ended.output.find('\n'), ended.output.size() - 1) << ended.output;
  }

  fs::create_directories(lib);
  fs::copy_file(WINDOW_MODULE, lib / fs::path(WINDOW_MODULE).filename());
  fs::copy_file(CAPTURE_MODULE, lib / fs::path(CAPTURE_MODULE).filename());
  Finished ended = run({program}, clean_environment({"ZENDOK_DISPLAY=window", dead_display}));
  EXPECT_EQ(ended.exit_code, 2);
  EXPECT_EQ(ended.output.rfind("ZENDOK_DISPLAY=window: cannot open a window", 0), 0u)
      << "the installed module was found and opened: " << ended.output;
  ended = run({program}, clean_environment({"ZENDOK_DISPLAY=headless", "ZENDOK_LIMIT=1f",
                                            "ZENDOK_CAPTURE=" + tree.file("last.png")}));
  EXPECT_EQ(ended.exit_code, 124) << ended.output;
  EXPECT_TRUE(fs::is_regular_file(tree.file("last.png"))) << "the installed capture module wrote the capture";
}

// A copy of the program in a folder `bin` of its own, and of the modules named beside it.
std::string program_in(const TemporaryDirectory& tree, const std::vector<std::string>& modules = {}) {
  const fs::path bin = fs::path(tree.path()) / "bin";
  fs::create_directories(bin);
  fs::copy_file(ZENDOK_PROGRAM, bin / "zendok");
  for (const std::string& module : modules) fs::copy_file(module, bin / fs::path(module).filename());
  return (bin / "zendok").string();
}

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr int cannot_hide_proc = 77;

// Runs `program` from `folder` with this whole environment, with /proc hidden under an empty
// tmpfs in a mount namespace of its own, as in a chroot or sandbox without it. Started from
// a descriptor (as fexecve does) when `from_descriptor`: the path the kernel then notes for
// it, /dev/fd/N, leads nowhere without /proc. Exit code 77 when /proc cannot be hidden.
Finished run_without_proc(const std::string& program, const std::string& folder,
                          const std::vector<std::string>& environment, bool from_descriptor = false) {
  return test_support::run(
      {.function =
           [=]() {
             if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 mount("hidden", "/proc", "tmpfs", 0, nullptr) != 0)
               return cannot_hide_proc;
             std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr}, envp;
             for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
             envp.push_back(nullptr);
             if (from_descriptor) {
               int file = open(program.c_str(), O_RDONLY | O_CLOEXEC);
               syscall(SYS_execveat, file, "", argv.data(), envp.data(), AT_EMPTY_PATH);
             } else {
               execve(program.c_str(), argv.data(), envp.data());
             }
             return 127;
           },
       .folder = folder,
       .errors_with_output = true},
      10s);
}

TEST(ProgramModules, NeverTakenFromTheCurrentFolderEvenWithoutProc) {
  if (geteuid() != 0) GTEST_SKIP() << "hiding /proc in a mount namespace of its own needs root";
  // The sanitizers' runtime reads /proc itself: the leak check its threads, the stack check
  // the main thread's bounds (without them every exception is taken for a stack overflow).
  if (PROGRAMS_SANITIZED) GTEST_SKIP() << "a sanitizer build's programs cannot run without /proc";
  TemporaryDirectory tree, planted;
  fs::copy_file(PLANTED_MODULE, planted.file("zendok-window.so"));
  fs::copy_file(PLANTED_MODULE, planted.file("zendok-capture.so"));
  const std::string mark = tree.file("mark");
  const std::string program = program_in(tree);
  TemporaryDirectory installed;
  const std::string beside = program_in(installed, {WINDOW_MODULE, CAPTURE_MODULE});

  struct Case {
    const char* what;
    const std::string& program;
    bool from_descriptor;
    std::vector<std::string> settings;
    int exit_code;
    const char* message;
  } cases[] = {
      {"window, none beside the program", program, false, {"ZENDOK_DISPLAY=window", dead_display}, 2,
       "ZENDOK_DISPLAY=window: cannot load the window display: "},
      {"capture, none beside the program", program, false,
       {"ZENDOK_DISPLAY=headless", "ZENDOK_CAPTURE=" + tree.file("none.png")}, 2,
       "ZENDOK_CAPTURE: cannot load the capture module: "},
      {"window, the program's folder unknown", beside, true, {"ZENDOK_DISPLAY=window", dead_display}, 2,
       "ZENDOK_DISPLAY=window: cannot load the window display: cannot find the folder of this program"},
      {"capture, the program's folder unknown", beside, true,
       {"ZENDOK_DISPLAY=headless", "ZENDOK_CAPTURE=" + tree.file("none.png")}, 2,
       "ZENDOK_CAPTURE: cannot load the capture module: cannot find the folder of this program"},
      {"window beside the program", beside, false, {"ZENDOK_DISPLAY=window", dead_display}, 2,
       "ZENDOK_DISPLAY=window: cannot open a window"},
      {"capture beside the program", beside, false,
       {"ZENDOK_DISPLAY=headless", "ZENDOK_LIMIT=1f", "ZENDOK_CAPTURE=" + tree.file("last.png")}, 124, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> settings = c.settings;
    settings.push_back("PLANTED_MODULE_MARK=" + mark);
    Finished ended = run_without_proc(c.program, planted.path(), clean_environment(settings), c.from_descriptor);
    if (ended.exit_code == cannot_hide_proc) GTEST_SKIP() << "/proc cannot be hidden here (no mount namespace)";
    EXPECT_EQ(ended.exit_code, c.exit_code) << ended.output;
    EXPECT_EQ(ended.output.rfind(c.message, 0), 0u) << ended.output;
    if (c.exit_code == 2) {
      EXPECT_EQ(ended.output.find('\n'), ended.output.size() - 1) << ended.output;
    }
    EXPECT_EQ(read_text(mark), "") << "a module from the current folder was loaded";
  }
  EXPECT_TRUE(fs::is_regular_file(tree.file("last.png"))) << "the capture module beside the program wrote it";
}

// A module cut short anywhere (a copy that stopped, a full disk) is refused in one line with
// exit code 2 before the dynamic linker maps past its end, which would kill the run by SIGBUS.
TEST(ProgramModules, ACutModuleIsRefusedInOneLine) {
  TemporaryDirectory tree;
  const std::string program = program_in(tree);
  const fs::path bin = fs::path(program).parent_path();
  const std::string beside_program = fs::canonical(bin).string();
  struct Module {
    const char* module;
    std::vector<std::string> settings;
    std::string message;
  } modules[] = {
      {WINDOW_MODULE, {"ZENDOK_DISPLAY=window", dead_display}, "ZENDOK_DISPLAY=window: cannot load the window display: "},
      {CAPTURE_MODULE, {"ZENDOK_DISPLAY=headless", "ZENDOK_LIMIT=1f", "ZENDOK_CAPTURE=" + tree.file("run.gif")},
       "ZENDOK_CAPTURE: cannot load the capture module: "},
  };
  for (const Module& m : modules) {
    const std::string whole = read_text(m.module);
    const fs::path cut = bin / fs::path(m.module).filename();
    // Inside the program headers, in the first loaded segment, halfway, and only the
    // section headers at the end missing.
    for (size_t size : {size_t{100}, size_t{1000}, whole.size() / 2, whole.size() - 100}) {
      SCOPED_TRACE(cut.filename().string() + " cut to " + std::to_string(size) + " bytes");
      fs::remove(cut);
      std::ofstream(cut, std::ios::binary) << whole.substr(0, size);
      Finished ended = run({program}, clean_environment(m.settings));
      EXPECT_EQ(ended.exit_code, 2) << ended.output;
      EXPECT_EQ(ended.output, m.message + beside_program + "/" + cut.filename().string() + " is cut short (" +
                                  std::to_string(size) + " bytes, where its ELF header describes " +
                                  std::to_string(whole.size()) + ")\n");
    }
  }
  EXPECT_FALSE(fs::exists(tree.file("run.gif")));
}

// `module` with its interface version changed, as a module of another build carries it.
void copy_from_another_build(const std::string& module, const fs::path& to) {
  std::string bytes = read_text(module);
  const std::string_view version = host::module_interface_version;
  size_t at = bytes.find(version);
  ASSERT_NE(at, std::string::npos) << module << " holds no interface version";
  for (size_t i = 0; i < version.size(); ++i) bytes[at + i] = version[i] == '0' ? '1' : '0';
  std::ofstream(to / fs::path(module).filename(), std::ios::binary) << bytes;
}

TEST(ProgramModules, OnlyThoseOfThisBuildAreUsed) {
  TemporaryDirectory tree;
  const std::string program = program_in(tree);
  const fs::path bin = fs::path(program).parent_path();
  const std::string mark = tree.file("mark");
  const std::string beside_program = fs::canonical(bin).string();
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    std::string message;
  } cases[] = {
      {"window", {"ZENDOK_DISPLAY=window", dead_display},
       "ZENDOK_DISPLAY=window: cannot load the window display: " + beside_program +
           "/zendok-window.so is from another build (interface "},
      {"capture", {"ZENDOK_DISPLAY=headless", "ZENDOK_CAPTURE=" + tree.file("run.gif")},
       "ZENDOK_CAPTURE: cannot load the capture module: " + beside_program +
           "/zendok-capture.so is from another build (interface "},
  };
  copy_from_another_build(WINDOW_MODULE, bin);
  copy_from_another_build(CAPTURE_MODULE, bin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Finished ended = run({program}, clean_environment(c.settings));
    EXPECT_EQ(ended.exit_code, 2);
    EXPECT_EQ(ended.output.rfind(c.message, 0), 0u) << ended.output;
    EXPECT_NE(ended.output.find(std::string("this program's ") + host::module_interface_version + ")"),
              std::string::npos)
        << ended.output;
    EXPECT_EQ(ended.output.find('\n'), ended.output.size() - 1) << ended.output;
  }

  // A module with no interface version at all is no module of this program's either.
  fs::remove(bin / "zendok-window.so");
  fs::copy_file(PLANTED_MODULE, bin / "zendok-window.so");
  Finished ended = run({program}, clean_environment({"ZENDOK_DISPLAY=window", dead_display, "PLANTED_MODULE_MARK=" + mark}));
  EXPECT_EQ(ended.exit_code, 2);
  EXPECT_EQ(ended.output, "ZENDOK_DISPLAY=window: cannot load the window display: " + beside_program +
                              "/zendok-window.so is not a module of this program (it carries no interface version)\n");
  EXPECT_EQ(read_text(mark), "loaded\n") << "the module beside the program was the one looked at";
}

}  // namespace
