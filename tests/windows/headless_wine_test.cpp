// The Windows programs under wine, headless: the same runs as the Linux build's, byte for
// byte, the same refusals, and one file each that needs only Windows' own DLLs and ends in
// the pack's trailer.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "child_process.hpp"
#include "sauce_record.hpp"
#include "wine_prefix.hpp"

namespace {

using windows_tests::file_bytes;
using windows_tests::WinePrefix;

// One intro in both builds: the paths of its Linux and Windows programs, and the name that labels
// its failures.
struct Intro {
  const char* name;
  const char* linux_program;
  const char* windows_program;
};

// The two refusal tests run only intros[0]. The other tests loop over the whole table, so they
// cover a new row without further code, except for the fixed list of names expected in the zip.
const Intro intros[] = {
    {"zendok", ZENDOK_PROGRAM, ZENDOK_EXE},
    {"lumora", LUMORA_PROGRAM, LUMORA_EXE},
    {"vusk", VUSK_PROGRAM, VUSK_EXE},
};

// Gives the program just these variables and starts it in folder, so a relative path in a setting
// is resolved there.
test_support::Finished run_linux(const Intro& intro, const std::vector<std::string>& variables,
                                 const std::string& folder) {
  return test_support::run(
      {.arguments = {intro.linux_program}, .environment = variables, .only_this_environment = true, .folder = folder});
}

// Takes no folder of its own: the tests look for relative output paths in wine.folder(), so the
// command from WinePrefix has to start the program there. The run is given up to 120 seconds.
test_support::Finished run_windows(const WinePrefix& wine, const Intro& intro, const std::vector<std::string>& variables) {
  std::vector<std::string> all = {"DISPLAY"};
  all.insert(all.end(), variables.begin(), variables.end());
  return test_support::run(wine.command(intro.windows_program, {}, all), std::chrono::seconds(120));
}

// Runs each intro once per build with the same settings, then compares exit code, error output and
// trace. The Linux run is the reference, so its success is checked separately; otherwise two equal
// failures would pass.
TEST(WindowsHeadless, TracesEqualTheLinuxBuildsByteForByte) {
  WinePrefix wine;
  ASSERT_TRUE(wine.ready()) << wine.boot_log();
  for (const Intro& intro : intros) {
    SCOPED_TRACE(intro.name);
    // A key early, one held a while, and a limit well past the credits.
    const std::vector<std::string> settings = {"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=23:59:58.50",
                                               "ZENDOK_KEYS=1500ms:a,6s:space:down,6300ms:space:up",
                                               "ZENDOK_LIMIT=40s"};
    std::vector<std::string> linux_settings = settings, windows_settings = settings;
    linux_settings.push_back("ZENDOK_TRACE=" + wine.folder() + "/linux.trace");
    // A name beyond ASCII: paths are UTF-8 on both.
    windows_settings.push_back(std::string("ZENDOK_TRACE=") + "windows \u00fc.trace");
    test_support::Finished on_linux = run_linux(intro, linux_settings, wine.folder());
    test_support::Finished on_windows = run_windows(wine, intro, windows_settings);
    ASSERT_FALSE(on_windows.timed_out);
    EXPECT_EQ(on_linux.exit_code, 0) << on_linux.errors;
    EXPECT_EQ(on_windows.exit_code, on_linux.exit_code) << on_windows.errors;
    EXPECT_EQ(on_windows.errors, on_linux.errors);
    const std::string linux_trace = file_bytes(wine.folder() + "/linux.trace");
    const std::string windows_trace = file_bytes(wine.folder() + "/windows \u00fc.trace");
    // Two empty traces would also be equal, so the reference must have some length before the
    // comparison means anything.
    ASSERT_GT(linux_trace.size(), 1000u);
    EXPECT_EQ(windows_trace.find('\r'), std::string::npos) << "LF line ends only";
    // Compared inside EXPECT_TRUE so that a failure reports an offset instead of printing both
    // traces. std::mismatch stops at the end of the shorter one: if a 1200-byte trace is the start
    // of a 1500-byte one, the offset is 1200.
    EXPECT_TRUE(windows_trace == linux_trace) << "the traces differ from byte "
                                              << std::distance(linux_trace.begin(),
                                                               std::mismatch(linux_trace.begin(), linux_trace.end(),
                                                                             windows_trace.begin(), windows_trace.end())
                                                                   .first);
  }
  // Nothing left behind but the two traces.
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(wine.folder())) left.insert(entry.path().filename());
  // The intros all write to the same two names, so three rounds still leave two traces; an extra
  // temporary or log file makes the sets differ.
  EXPECT_EQ(left, (std::set<std::string>{"linux.trace", "prefix", "windows \u00fc.trace"}));
}

TEST(WindowsHeadless, BadSettingsGiveTheLinuxBuildsLineAndExitCode) {
  WinePrefix wine;
  ASSERT_TRUE(wine.ready()) << wine.boot_log();
  // Lets "ZENDOK_TRACE=a folder" name an existing directory. The folder "missing" of the last case
  // is not created, so the two trace cases fail for different reasons.
  std::filesystem::create_directory(wine.folder() + "/a folder");
  const std::vector<std::vector<std::string>> cases = {
      {"ZENDOK_TIME=25:00"},
      {"ZENDOK_KEYS=2s:nokey"},
      {"ZENDOK_LIMIT=soon"},
      {"ZENDOK_DISPLAY=somewhere"},
      {"ZENDOK_SPEED=2"},
      {"ZENDOK_DISPLAY=headless", "ZENDOK_TRACE=a folder"},
      {"ZENDOK_DISPLAY=headless", "ZENDOK_TRACE=missing/run.trace"},
  };
  for (const std::vector<std::string>& variables : cases) {
    // The setting under test stands last in each list, so back() labels the case.
    SCOPED_TRACE(variables.back());
    test_support::Finished on_linux = run_linux(intros[0], variables, wine.folder());
    test_support::Finished on_windows = run_windows(wine, intros[0], variables);
    // Pins the reference itself: comparing only the two builds would accept the same wrong code
    // from both.
    EXPECT_EQ(on_linux.exit_code, 2);
    EXPECT_EQ(on_windows.exit_code, on_linux.exit_code);
    EXPECT_EQ(on_windows.errors, on_linux.errors);
    // Equal output alone would let two silent programs pass; exactly one newline demands a
    // message, and one line of it.
    EXPECT_EQ(std::count(on_windows.errors.begin(), on_windows.errors.end(), '\n'), 1);
  }
}

// These refusals belong to the Windows programs, so the expected lines are written out in full
// instead of being taken from a Linux run.
TEST(WindowsHeadless, CapturesAndTheTerminalAreRefusedInOneLine) {
  WinePrefix wine;
  ASSERT_TRUE(wine.ready()) << wine.boot_log();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ZENDOK_CAPTURE=run.gif", "ZENDOK_CAPTURE: \"run.gif\": the Windows programs make no captures; use the Linux "
                                 "build or the intro's page\n"},
      {"ZENDOK_CAPTURE=frames/", "ZENDOK_CAPTURE: \"frames/\": the Windows programs make no captures; use the Linux "
                                 "build or the intro's page\n"},
      {"ZENDOK_DISPLAY=terminal", "ZENDOK_DISPLAY=terminal: the Windows programs have no terminal display; set "
                                  "ZENDOK_DISPLAY=window or ZENDOK_DISPLAY=headless\n"},
  };
  for (const auto& [variable, line] : cases) {
    SCOPED_TRACE(variable);
    // A trace is asked for as well, so that its absence afterwards shows the program refused
    // without leaving a trace file.
    test_support::Finished outcome = run_windows(wine, intros[0], {variable, "ZENDOK_TRACE=run.trace"});
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(outcome.errors, line);
    EXPECT_FALSE(std::filesystem::exists(wine.folder() + "/run.trace"));
  }
}

TEST(WindowsPrograms, ImportOnlyWindowsOwnDlls) {
  // Windows' own libraries, the C runtime that comes with every Windows among them.
  const std::set<std::string> system = {"advapi32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "shell32.dll",
                                        "user32.dll",   "winmm.dll", "ole32.dll",    "comctl32.dll"};
  for (const Intro& intro : intros) {
    SCOPED_TRACE(intro.name);
    test_support::Finished dump = test_support::run({.arguments = {OBJDUMP_PROGRAM, "-p", intro.windows_program}});
    ASSERT_EQ(dump.exit_code, 0) << dump.errors;
    std::istringstream lines(dump.output);
    std::set<std::string> imported;
    for (std::string line; std::getline(lines, line);) {
      const std::string mark = "DLL Name: ";
      size_t at = line.find(mark);
      if (at == std::string::npos) continue;
      std::string name = line.substr(at + mark.size());
      // The names in system are lower case, so "KERNEL32.dll" has to become "kernel32.dll" to be
      // found. The cast to unsigned char matters because tolower is undefined for negative values
      // other than EOF.
      for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      imported.insert(name);
    }
    // Guards the loop that follows: if no "DLL Name: " line were recognised, imported would be
    // empty and the loop would pass without checking anything.
    EXPECT_TRUE(imported.count("kernel32.dll")) << dump.output;
    for (const std::string& name : imported) {
      // rfind from position 0 matches only at the start of the name, so any "api-ms-win-" DLL is
      // accepted without an entry in system.
      EXPECT_TRUE(system.count(name) || name.rfind("api-ms-win-", 0) == 0) << name << " is not Windows' own";
    }
    // One small file each.
    EXPECT_LT(std::filesystem::file_size(intro.windows_program), 700u * 1024u);
  }
}

// Each .exe ends as every deliverable of the pack does, with the Linux program's trailer
// (the same record but for the size of the image before it).
TEST(WindowsPrograms, EndWithThePacksTrailer) {
  auto bytes_of = [](const char* path) {
    const std::string text = file_bytes(path);
    return std::vector<uint8_t>(text.begin(), text.end());
  };
  for (const Intro& intro : intros) {
    SCOPED_TRACE(intro.name);
    const std::vector<uint8_t> windows = bytes_of(intro.windows_program);
    const std::optional<sauce::Record> record = sauce::find_trailer(windows);
    ASSERT_TRUE(record.has_value()) << "no trailer";
    // The record must give the size of the image before it, without the record and the single byte
    // in front of it. With a 128-byte record, a file of 500000 bytes must say 499871.
    EXPECT_EQ(record->file_size, windows.size() - 1 - sauce::record_size);
    const std::optional<sauce::Record> linux_record = sauce::find_trailer(bytes_of(intro.linux_program));
    ASSERT_TRUE(linux_record.has_value());
    // Starts from the Linux record and replaces only the size, so comparing the encoded forms
    // checks the remaining encoded fields at once.
    sauce::Record expected = *linux_record;
    expected.file_size = record->file_size;
    EXPECT_EQ(sauce::encode(*record), sauce::encode(expected));
  }
}

// Comparing whole sets catches an extra entry as well as a missing one, and a name inside a folder
// would not match either.
TEST(WindowsPrograms, TheZipHoldsTheProgramsTheSaversTheLicenceAndTheReadme) {
  test_support::Finished listing =
      test_support::run({.arguments = {"cmake", "-E", "tar", "tf", WINDOWS_ZIP}});
  ASSERT_EQ(listing.exit_code, 0) << listing.errors;
  std::istringstream lines(listing.output);
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);) names.insert(line);
  EXPECT_EQ(names, (std::set<std::string>{"LICENSE", "README.txt", "lumora.exe", "lumora.scr", "vusk.exe", "vusk.scr",
                                          "zendok.exe", "zendok.scr"}));
  // A screensaver is its program under the saver's name.
  for (const Intro& intro : intros) {
    std::string saver = intro.windows_program;
    // Swaps the last four characters, so the path must end in ".exe": "vusk.exe" becomes
    // "vusk.scr" in the same folder. The files compared are those beside the programs, not the
    // copies in the zip.
    saver.replace(saver.size() - 4, 4, ".scr");
    EXPECT_TRUE(file_bytes(saver) == file_bytes(intro.windows_program)) << saver;
  }
}

}  // namespace
