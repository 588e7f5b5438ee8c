// The stamping tool as the build runs it: in place, again and again, or refusing bad arguments.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "child_process.hpp"
#include "sauce_record.hpp"

namespace {

namespace fs = std::filesystem;

// Puts a made-up program file in a folder of its own, lets the real tool work on it as a child
// process and reads the file back. original keeps the bytes from before, for comparing.
class SauceStamp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs at the same time from sharing a folder.
    folder = fs::temp_directory_path() / ("sauce_stamp_test_" + std::to_string(getpid()));
    fs::create_directories(folder);
    file = (folder / "program").string();
    original.resize(2048);
    // A running pattern, so bytes lost or moved by the rewrite are seen.
    for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(i * 13);
    write(original);
    // Set outright, since the mode of a new file depends on the umask. A program has to stay
    // executable after stamping.
    chmod(file.c_str(), 0755);
  }
  void TearDown() override { fs::remove_all(folder); }

  void write(const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Reads the disk afresh on each call, so it shows what the child process did.
  std::vector<uint8_t> contents() const {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  test_support::Finished stamp(const std::string& title) {
    return test_support::run(
        {.arguments = {SAUCE_STAMP, file, "--title", title, "--author", "Trumel", "--group", "Zendok", "--date", "19951114"}});
  }

  fs::path folder;
  std::string file;
  std::vector<uint8_t> original;
};

// The last two checks matter if the tool writes a new file and puts it in the place of the old:
// the mode must carry over and no helper file may remain.
TEST_F(SauceStamp, StampsInPlaceKeepingTheModeAndLeavingNothingBeside) {
  test_support::Finished finished = stamp("lumora");
  ASSERT_EQ(finished.exit_code, 0) << finished.errors;
  std::vector<uint8_t> stamped = contents();
  ASSERT_EQ(stamped.size(), original.size() + 1 + sauce::record_size);
  EXPECT_TRUE(std::equal(original.begin(), original.end(), stamped.begin()));
  std::optional<sauce::Record> record = sauce::find_trailer(stamped);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->title, "lumora");
  EXPECT_EQ(record->file_size, original.size());

  struct stat status;
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  // Masks off the file type, leaving the permission bits and the three special ones.
  EXPECT_EQ(status.st_mode & 07777, 0755u);
  // The folder holds the program and nothing else.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Two runs in a row must end with one trailer, the later one, and with the original bytes in front
// of it.
TEST_F(SauceStamp, StampingAgainReplacesTheTrailer) {
  ASSERT_EQ(stamp("lumora").exit_code, 0);
  ASSERT_EQ(stamp("vusk").exit_code, 0);
  std::vector<uint8_t> twice = contents();
  ASSERT_EQ(twice.size(), original.size() + 1 + sauce::record_size);
  EXPECT_EQ(sauce::find_trailer(twice)->title, "vusk");
  EXPECT_EQ(sauce::strip_trailer(twice), original);
}

// Every refusal has to come before the file is touched. The cases share one file, so damage done
// by one would show at once.
TEST_F(SauceStamp, BadArgumentsGiveOneLineAndExitCodeTwoLeavingTheFileAlone) {
  const std::string missing = (folder / "missing").string();
  const std::string dir = folder.string();
  const std::vector<std::string> full = {"--title", "lumora", "--author", "Trumel", "--group", "Zendok", "--date", "19951114"};
  // Puts the tool's path first, then head, then tail. A case can so slip something in before a
  // full set of options: file, --colour, red, then --title lumora and the rest.
  auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
    std::vector<std::string> argv = {SAUCE_STAMP};
    argv.insert(argv.end(), head.begin(), head.end());
    argv.insert(argv.end(), tail.begin(), tail.end());
    return argv;
  };
  // message_part is only a piece of the expected message, enough to tell one refusal from another.
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    const char* message_part;
  };
  const Case cases[] = {
      {"nothing", {SAUCE_STAMP}, "usage"},
      {"no file", with({}, full), "usage"},
      {"date missing", with({file}, {"--title", "lumora", "--author", "Trumel", "--group", "Zendok"}), "--date is missing"},
      {"unknown option", with({file, "--colour", "red"}, full), "unknown option --colour"},
      {"value missing", with({file, "--title", "lumora", "--author", "Trumel", "--group", "Zendok"}, {"--date"}), "--date needs a value"},
      {"option twice", with({file, "--title", "x"}, full), "--title given twice"},
      {"two files", with({file, file}, full), "one file only"},
      {"title too long", with({file, "--title", std::string(36, 't'), "--author", "Trumel", "--group", "Zendok"}, {"--date", "19951114"}),
       "longer than 35"},
      {"bad date", with({file, "--title", "lumora", "--author", "Trumel", "--group", "Zendok"}, {"--date", "19951332"}), "not a date"},
      {"file missing", with({missing}, full), "No such file"},
      {"a folder", with({dir}, full), "not a regular file"},
  };
  for (const Case& c : cases) {
    test_support::Finished finished = test_support::run({.arguments = c.argv});
    EXPECT_EQ(finished.exit_code, 2) << c.what;
    // rfind() with position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(finished.errors.rfind("sauce_stamp: ", 0), 0u) << c.what << ": " << finished.errors;
    EXPECT_NE(finished.errors.find(c.message_part), std::string::npos) << c.what << ": " << finished.errors;
    // Needed by the next check: with no text, find() gives npos and size() - 1 wraps to the same
    // value, so silence would pass as one line.
    ASSERT_FALSE(finished.errors.empty());
    // The first line break must also be the last character.
    EXPECT_EQ(finished.errors.find('\n'), finished.errors.size() - 1) << c.what << ": not one line";
    EXPECT_EQ(contents(), original) << c.what;
  }
  // The refused name must not have been created on the way.
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
