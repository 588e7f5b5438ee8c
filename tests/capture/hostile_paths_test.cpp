// Where a capture or a trace may be pointed, by mistake or by someone else: nothing there is
// replaced or followed that should not be, no temporary is left, every refusal is one line,
// and what is written is complete.

#include <errno.h>
#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/capture/open_outputs.hpp"
#include "host/pc/adapter.hpp"
#include "png_file.hpp"

namespace fs = std::filesystem;

namespace {

enum class Form { gif, png, trace };
const char* name_of(Form form) { return form == Form::gif ? "gif" : form == Form::png ? "png" : "trace"; }
const char* setting_of(Form form) { return form == Form::trace ? "ZENDOK_TRACE" : "ZENDOK_CAPTURE"; }

constexpr int retraces = 12;

// One output opened, fed a short run, and committed.
class Output {
 public:
  bool open(Form form, const std::string& path, std::string& error) {
    form_ = form;
    if (form == Form::trace) {
      trace_ = host::open_trace(path, error);
      return trace_ != nullptr;
    }
    recorder_ = host::open_recorder(path, error);
    return recorder_ != nullptr;
  }
  // Retraces of text mode with a changing cell, one operation each, then the exit.
  void play(int salt = 0) {
    host::Adapter adapter;
    for (int retrace = 1; retrace <= retraces; ++retrace) {
      adapter.character_at(retrace, 2) = static_cast<uint8_t>('A' + salt);
      if (recorder_) recorder_->record(adapter, retrace, retrace);  // a new cell each time: a new picture
      if (trace_) trace_->write(host::Operation{uint64_t(retrace), uint64_t(retrace) * 14'000'000, host::OperationKind::dac, {7, salt, 0, 0}, {}});
    }
    if (trace_) trace_->write(host::Operation{retraces, retraces * 14'000'000ull, host::OperationKind::exit, {0}, {}});
  }
  bool commit(std::string& error) { return trace_ ? trace_->commit(error) : recorder_->commit(error); }

 private:
  Form form_ = Form::gif;
  std::unique_ptr<host::Recorder> recorder_;
  std::unique_ptr<host::TraceLog> trace_;
};

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Whether a file holds the whole of a played run in its form (and, for a trace, with `salt`).
::testing::AssertionResult complete(Form form, const fs::path& file, int salt = 0) {
  if (form == Form::trace) {
    std::istringstream lines(read_file(file));
    std::string line, last;
    int count = 0;
    while (std::getline(lines, line)) {
      if (count < retraces && line.find(" dac 7 " + std::to_string(salt) + " ") == std::string::npos)
        return ::testing::AssertionFailure() << "line " << count << ": " << line;
      last = line;
      ++count;
    }
    if (count != retraces + 1 || last.find(" exit 0") == std::string::npos)
      return ::testing::AssertionFailure() << count << " lines, the last " << last;
    return ::testing::AssertionSuccess();
  }
  if (form == Form::png) {
    std::string error;
    std::optional<test_support::PngFile> picture = test_support::read_png(file.string(), &error);
    if (!picture || picture->width != 720) return ::testing::AssertionFailure() << file << ": " << error;
    return ::testing::AssertionSuccess();
  }
  int code = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
  if (gif == nullptr) return ::testing::AssertionFailure() << file << ": " << GifErrorString(code);
  bool whole = DGifSlurp(gif) == GIF_OK && gif->ImageCount == retraces;
  int frames = gif->ImageCount;
  DGifCloseFile(gif, &code);
  if (!whole) return ::testing::AssertionFailure() << file << ": " << frames << " frames";
  return ::testing::AssertionSuccess();
}

// A folder's entries: name and what it is (a link with its target, a file with its bytes).
std::map<std::string, std::string> listing(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = "file " + read_file(entry.path());
    } else if (entry.is_directory()) {
      entries[name] = "folder";
    } else if (entry.is_character_file()) {
      entries[name] = "character device";
    } else {
      entries[name] = "other";
    }
  }
  return entries;
}

void expect_one_line_naming(const std::string& error, Form form) {
  EXPECT_EQ(error.rfind(setting_of(form), 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

class HostilePaths : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("hostile_paths_" + std::to_string(getpid()) + "_" + name_of(GetParam()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string target(const std::string& name) const { return (folder_ / name).string(); }
  // The name a capture of this form takes.
  std::string named(const std::string& stem) const {
    return GetParam() == Form::trace ? stem + ".trace" : stem + "." + name_of(GetParam());
  }
  // Opens, plays and commits; the open and the commit must both succeed.
  void write(const std::string& path) {
    Output output;
    std::string error;
    ASSERT_TRUE(output.open(GetParam(), path, error)) << error;
    output.play();
    ASSERT_TRUE(output.commit(error)) << error;
  }
  // The folder as it was, with only `added` more (or nothing more).
  void expect_only_added(const std::map<std::string, std::string>& before, const std::string& added = "") {
    std::map<std::string, std::string> after = listing(folder_);
    if (!added.empty()) {
      EXPECT_TRUE(after.count(added)) << added;
      after.erase(added);
    }
    EXPECT_EQ(after, before);
  }

  fs::path folder_;
};

TEST_P(HostilePaths, LinksPlantedAtTheTemporaryNamesAreNeitherFollowedNorReplaced) {
  const std::string name = named("run");
  { std::ofstream(folder_ / "victim") << "keep me"; }
  // Every name the temporary could take first, each a link to a file or to where none is.
  for (int attempt = 0; attempt < 10; ++attempt) {
    fs::path planted = folder_ / (name + ".partial-" + std::to_string(getpid()) + "-" + std::to_string(attempt));
    fs::create_symlink(attempt % 2 ? folder_ / "victim" : folder_ / "created_by_a_follow", planted);
  }
  const auto before = listing(folder_);
  write(target(name));
  EXPECT_TRUE(complete(GetParam(), folder_ / name));
  expect_only_added(before, name);
}

TEST_P(HostilePaths, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  const std::string name = named("run");
  { std::ofstream(folder_ / "victim") << "keep me"; }
  fs::create_symlink(folder_ / "victim", folder_ / name);
  auto before = listing(folder_);
  before.erase(name);
  write(target(name));
  EXPECT_FALSE(fs::is_symlink(folder_ / name));
  EXPECT_TRUE(complete(GetParam(), folder_ / name));
  expect_only_added(before, name);
}

// A file written over keeps its permission bits (a private one stays private, a read-only one
// read-only), through a link to it too; a new one gets 0666 less the umask.
TEST_P(HostilePaths, AReplacedFileKeepsItsPermissionBits) {
  const std::string name = named("run");
  for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0444), fs::perms(0755)}) {
    SCOPED_TRACE(testing::Message() << std::oct << int(mode));
    { std::ofstream(folder_ / name) << "earlier"; }
    fs::permissions(folder_ / name, mode);
    write(target(name));
    EXPECT_TRUE(complete(GetParam(), folder_ / name));
    EXPECT_EQ(fs::status(folder_ / name).permissions(), mode);
    fs::remove(folder_ / name);
  }
  { std::ofstream(folder_ / "victim") << "keep me"; }
  fs::permissions(folder_ / "victim", fs::perms(0600));
  fs::create_symlink(folder_ / "victim", folder_ / name);
  write(target(name));
  EXPECT_FALSE(fs::is_symlink(folder_ / name));
  EXPECT_EQ(fs::status(folder_ / name).permissions(), fs::perms(0600)) << "the linked file's bits";
  fs::remove(folder_ / name);

  const mode_t umask_was = umask(027);
  write(target(name));
  umask(umask_was);
  EXPECT_EQ(fs::status(folder_ / name).permissions(), fs::perms(0640)) << "a new file: 0666 less the umask";
}

TEST_P(HostilePaths, NamesUpToTheLongestAreWrittenAndLongerOnesRefused) {
  for (size_t length : {242, 250, 254, 255}) {
    const std::string name = named(std::string(length - named("").size(), 'n'));
    ASSERT_EQ(name.size(), length);
    SCOPED_TRACE(length);
    const auto before = listing(folder_);
    write(target(name));
    EXPECT_TRUE(complete(GetParam(), folder_ / name));
    expect_only_added(before, name);
    fs::remove(folder_ / name);
  }
  Output output;
  std::string error;
  EXPECT_FALSE(output.open(GetParam(), target(named(std::string(256, 'n'))), error));
  expect_one_line_naming(error, GetParam());
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_P(HostilePaths, AFolderAtTheTargetIsRefusedAtOnce) {
  fs::create_directory(folder_ / named("run"));
  const auto before = listing(folder_);
  Output output;
  std::string error;
  EXPECT_FALSE(output.open(GetParam(), target(named("run")), error));
  expect_one_line_naming(error, GetParam());
  expect_only_added(before);
}

// Device nodes made here, never the system's own: written straight into, never replaced.
TEST_P(HostilePaths, DeviceNodesAreWrittenIntoAndStayDevices) {
  struct Node {
    const char* name;
    unsigned minor;  // of the memory devices, major 1
    bool takes_writes;
  };
  for (const Node& node : {Node{"null", 3, true}, Node{"full", 7, false}}) {
    SCOPED_TRACE(node.name);
    const std::string name = named(node.name);
    if (mknod((folder_ / name).c_str(), S_IFCHR | 0666, makedev(1, node.minor)) != 0)
      GTEST_SKIP() << "cannot make a device node here: " << strerror(errno);
    const auto before = listing(folder_);
    Output output;
    std::string error;
    ASSERT_TRUE(output.open(GetParam(), target(name), error)) << error;
    output.play();
    EXPECT_EQ(output.commit(error), node.takes_writes) << error;
    if (!node.takes_writes) expect_one_line_naming(error, GetParam());
    EXPECT_TRUE(fs::is_character_file(folder_ / name));
    expect_only_added(before);
  }
}

// A pipe reached through a link, as /dev/stdout is: everything goes into it, and the link
// stays as it was.
TEST_P(HostilePaths, APipeGetsTheWholeOutput) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string name = named("pipe");
  fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), folder_ / name);
  const auto before = listing(folder_);
  std::string received;
  std::thread reader([&] {
    char bytes[65536];
    ssize_t n;
    while ((n = read(ends[0], bytes, sizeof bytes)) > 0) received.append(bytes, static_cast<size_t>(n));
  });
  {
    Output output;
    std::string error;
    bool opened = output.open(GetParam(), target(name), error);
    close(ends[1]);  // the output holds its own opening
    EXPECT_TRUE(opened) << error;
    if (opened) {
      output.play();
      EXPECT_TRUE(output.commit(error)) << error;
    }
  }
  reader.join();
  close(ends[0]);
  expect_only_added(before);
  std::ofstream(folder_ / "received", std::ios::binary) << received;
  EXPECT_TRUE(complete(GetParam(), folder_ / "received"));
}

// Two runs writing the same file, the second started after the first and done before it:
// each commit leaves exactly one whole run there, never a mixture, and no temporary stays.
TEST_P(HostilePaths, TwoRunsAtOnceEachLeaveAWholeFile) {
  const std::string name = named("run");
  // Each run as it comes out alone, kept elsewhere.
  const fs::path alone = folder_.string() + "_alone";
  fs::create_directories(alone);
  std::string expected[2];
  for (int salt : {0, 1}) {
    Output output;
    std::string error;
    ASSERT_TRUE(output.open(GetParam(), (alone / name).string(), error)) << error;
    output.play(salt);
    ASSERT_TRUE(output.commit(error)) << error;
    expected[salt] = read_file(alone / name);
  }
  fs::remove_all(alone);
  ASSERT_NE(expected[0], expected[1]);

  Output first, second;
  std::string error;
  ASSERT_TRUE(first.open(GetParam(), target(name), error)) << error;
  first.play(0);
  ASSERT_TRUE(second.open(GetParam(), target(name), error)) << error;
  second.play(1);
  ASSERT_TRUE(second.commit(error)) << error;
  EXPECT_EQ(read_file(folder_ / name), expected[1]);
  ASSERT_TRUE(first.commit(error)) << error;
  EXPECT_EQ(read_file(folder_ / name), expected[0]);
  expect_only_added({}, name);
}

INSTANTIATE_TEST_SUITE_P(Forms, HostilePaths, ::testing::Values(Form::gif, Form::png, Form::trace),
                         [](const auto& info) { return std::string(name_of(info.param)); });

// The folder form: a folder that already holds anything is refused before anything runs,
// so that an earlier run's pictures never mix with this run's, and nothing planted there
// (a link at the name of the staging folder) is followed.
TEST(HostileFolders, AFolderThatHoldsAnythingIsRefused) {
  const fs::path folder = fs::temp_directory_path() / ("hostile_folders_" + std::to_string(getpid()));
  const fs::path frames = folder / "frames";
  const std::string staging_name = ".partial-" + std::to_string(getpid()) + "-0";
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"an earlier run's picture", [&] { std::ofstream(frames / "000001.png") << "an earlier run"; }},
      {"a link at the staging folder's name", [&] { fs::create_directory_symlink(folder / "victim", frames / staging_name); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(frames);
    fs::create_directory(folder / "victim");
    c.plant();
    const auto before = listing(frames);
    std::string error;
    EXPECT_EQ(host::open_recorder(frames.string() + "/", error), nullptr);
    expect_one_line_naming(error, Form::png);
    EXPECT_EQ(listing(frames), before);
    EXPECT_TRUE(fs::is_empty(folder / "victim"));
  }
  fs::remove_all(folder);
}

}  // namespace
