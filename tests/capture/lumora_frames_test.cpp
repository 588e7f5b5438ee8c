// A frames folder of a whole lumora run, where most retraces show the picture before them
// again and are stored as links to its file, read back against the same run captured with
// every retrace encoded on its own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "editions.hpp"
#include "host/pc/retrace_timing.hpp"
#include "fade_engine.hpp"
#include "headless_settings.hpp"
#include "host/capture/open_outputs.hpp"
#include "host/machine/machine.hpp"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> files_in(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

TEST(LumoraFrames, LinkedFramesEqualFramesEncodedOneByOne) {
  const fs::path folder = fs::temp_directory_path() / ("lumora_frames_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path shortcut = folder / "linked", plain = folder / "encoded";

  host::RunOptions options;
  options.settings = test_support::settings_from(
      {{"ZENDOK_DISPLAY", "headless"}, {"ZENDOK_KEYS", "500ms:space"}, {"ZENDOK_CAPTURE", shortcut.string() + "/"}});
  // The second capture is told every retrace brings a picture of its own.
  std::string error;
  std::unique_ptr<host::Recorder> each = host::open_recorder(plain.string() + "/", error);
  ASSERT_NE(each, nullptr) << error;
  options.on_retrace = [&](const host::Adapter& adapter, uint64_t retrace) { each->record(adapter, retrace, retrace); };

  host::Outputs outputs;
  ASSERT_TRUE(host::open_outputs(options.settings, outputs, error)) << error;
  host::RunResult result = host::run_program([] { run_fade_intro(lumora_edition); }, options, outputs);
  ASSERT_EQ(result.exit_code, 0) << result.message;
  ASSERT_TRUE(each->commit(error)) << error;

  const std::map<std::string, std::string> linked = files_in(shortcut), encoded = files_in(plain);
  // The run's retraces, then the screen it left for those that begin within 2 s of the next.
  uint64_t held = 0;
  while (host::retrace_start_ns(result.retraces + 1 + held) - host::retrace_start_ns(result.retraces + 1) < 2'000'000'000)
    ++held;
  EXPECT_EQ(linked.size(), result.retraces + held) << "one file per retrace";
  ASSERT_EQ(encoded.size(), result.retraces);
  size_t differing = 0;
  std::set<ino_t> stored;
  for (const auto& [name, bytes] : encoded) {
    auto found = linked.find(name);
    ASSERT_NE(found, linked.end()) << name;
    differing += found->second != bytes;
    struct stat file{};
    ASSERT_EQ(stat((shortcut / name).c_str(), &file), 0) << name;
    stored.insert(file.st_ino);
  }
  EXPECT_EQ(differing, 0u);
  // Three of every four retraces of a fade step show nothing new.
  EXPECT_LT(stored.size(), linked.size() / 2) << "unchanged retraces are links, not new encodings";
  fs::remove_all(folder);
}

}  // namespace
