/*
 * Exercises the table of noted paths that remove_temporaries_now() clears from disk. A test makes
 * files, folders or links in a folder of its own, notes them through Temporary objects, runs the
 * removal inside the test process and then looks at what is left on disk. The table and the
 * current folder belong to the whole process, so a test gives its places back, by forget() or by
 * destroying the Temporary, and the fixture returns to the folder it started from.
 */
#include "host/process/temporaries.hpp"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using host::process::remove_temporaries_now;
using host::process::Temporary;

namespace {

// Gives a test an empty folder and takes it away again, whatever the test left in it.
class Temporaries : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two runs at the same time apart, and the test's name keeps the tests of
    // one run apart.
    folder_ = fs::temp_directory_path() / ("temporaries_" + std::to_string(getpid()) + "_" + test->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // Step out before deleting: a test may have made folder_ the current folder, and reading the
    // current folder once it is deleted fails, which would break here_ of the next test.
    fs::current_path(here_);
    fs::remove_all(folder_);
  }
  fs::path in(const std::string& name) const { return folder_ / name; }
  // The unnamed stream closes at the end of the statement, so the file is on disk when this
  // returns.
  static void write(const fs::path& path) { std::ofstream(path) << "x"; }

  fs::path folder_;
  // Read when the fixture is constructed, before SetUp() and before the test can change folders.
  fs::path here_ = fs::current_path();
};

TEST_F(Temporaries, EachKindIsRemovedAsItSaysUnlessForgotten) {
  // One path "t" under the test's folder: how to make it, how to note it and what must be there
  // after the removal.
  struct Case {
    const char* what;
    Temporary::Kind kind;
    std::function<void(const fs::path&)> make;
    bool forget;
    std::vector<const char*> left;  // paths under the test's folder that remain
  };
  const auto file = [](const fs::path& path) { write(path); };
  const auto folder_of_two = [](const fs::path& path) {
    fs::create_directory(path);
    write(path / "a");
    // A name with a leading dot shows that hidden entries go with the folder too.
    write(path / ".b");
  };
  const Case cases[] = {
      {"a file", Temporary::Kind::file, file, false, {}},
      {"a file forgotten", Temporary::Kind::file, file, true, {"t"}},
      {"a folder and what it holds", Temporary::Kind::folder, folder_of_two, false, {}},
      {"a folder forgotten", Temporary::Kind::folder, folder_of_two, true, {"t", "t/a", "t/.b"}},
      {"an empty folder", Temporary::Kind::empty_folder, [](const fs::path& p) { fs::create_directory(p); }, false,
       {}},
      {"a folder for the run that still holds something",
       Temporary::Kind::empty_folder,
       [](const fs::path& p) {
         fs::create_directory(p);
         write(p / "kept");
       },
       false,
       {"t", "t/kept"}},
      // A link is removed, never what it points at, whether noted itself or inside a folder.
      {"a link noted as a file",
       Temporary::Kind::file,
       [](const fs::path& p) {
         // The target lies beside the link, inside the listed folder, so a removal that followed
         // the link would show as a missing name.
         write(p.parent_path() / "target");
         fs::create_symlink(p.parent_path() / "target", p);
       },
       false,
       {"target"}},
      {"a folder holding a link",
       Temporary::Kind::folder,
       [](const fs::path& p) {
         fs::create_directory(p.parent_path() / "outside");
         write(p.parent_path() / "outside" / "kept");
         fs::create_directory(p);
         fs::create_symlink(p.parent_path() / "outside", p / "link");
       },
       false,
       {"outside", "outside/kept"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp() runs once for the whole test, while each case reuses the name "t" and compares the
    // full listing, so leftovers of the case before must go.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.make(in("t"));
    Temporary temporary;
    ASSERT_TRUE(temporary.note(in("t"), c.kind));
    // Forgetting comes before the removal, so the path must survive it.
    if (c.forget) temporary.forget();
    remove_temporaries_now();
    // Gives the place back before the next case. A case that has forgotten already calls this a
    // second time, so forget() has to bear repeating.
    temporary.forget();

    std::vector<std::string> left;
    // This iterator lists a link to a folder but does not enter it, so no file is counted twice by
    // way of a link. Its order is unspecified, hence the sorting.
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
      left.push_back(fs::relative(entry.path(), folder_).string());
    std::sort(left.begin(), left.end());
    // Made into strings so that texts are compared and not pointers.
    std::vector<std::string> expected(c.left.begin(), c.left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
  }
}

// Two files are called "t", one in each folder. Were the path made absolute only at removal, the
// one in "elsewhere" would go and the noted one would stay.
TEST_F(Temporaries, ARelativePathMeansTheFolderItWasNotedIn) {
  fs::current_path(folder_);
  write("t");
  fs::create_directory("elsewhere");
  Temporary temporary;
  ASSERT_TRUE(temporary.note("t", Temporary::Kind::file));
  fs::current_path("elsewhere");
  write("t");
  remove_temporaries_now();
  temporary.forget();
  EXPECT_FALSE(fs::exists(in("t")));
  EXPECT_TRUE(fs::exists(in("elsewhere/t")));
}

TEST_F(Temporaries, AFullTableOrATooLongPathRefusesAndNotesNothing) {
  // Sixteen places: the seventeenth is refused until one is given back.
  std::vector<std::unique_ptr<Temporary>> held;
  for (int i = 0; i < 16; ++i) {
    // Behind pointers, the objects stay put while the vector grows, and pop_back() can destroy a
    // single one.
    held.push_back(std::make_unique<Temporary>());
    write(in("held" + std::to_string(i)));
    ASSERT_TRUE(held.back()->note(in("held" + std::to_string(i)), Temporary::Kind::file)) << i;
  }
  write(in("refused"));
  Temporary extra;
  EXPECT_FALSE(extra.note(in("refused"), Temporary::Kind::file));
  // The removal takes the noted files and leaves the refused one, so a refused note leaves no
  // entry behind.
  remove_temporaries_now();
  EXPECT_TRUE(fs::exists(in("refused")));
  EXPECT_FALSE(fs::exists(in("held0")));

  // Destroying a Temporary frees its place without a call to forget(), and the object refused
  // before can then note its path.
  held.pop_back();
  EXPECT_TRUE(extra.note(in("refused"), Temporary::Kind::file));
  extra.forget();
  held.clear();

  // A path that, made absolute, does not fit the table's PATH_MAX bytes with its terminator.
  fs::current_path(folder_);
  // The absolute path is folder, slash and name. With PATH_MAX 4096 and a folder of 50 characters
  // the name has 4045, which makes 50 + 1 + 4045 = 4096 and leaves no byte for the terminator.
  const std::string relative(PATH_MAX - folder_.string().size() - 1, 'n');
  Temporary too_long;
  EXPECT_FALSE(too_long.note(relative, Temporary::Kind::file));
  // One character less gives 4095 plus the terminator, exactly the limit. No such file is made:
  // note() is expected to accept a path where nothing exists.
  const std::string fits(PATH_MAX - folder_.string().size() - 2, 'n');
  EXPECT_TRUE(too_long.note(fits, Temporary::Kind::file));
}

}  // namespace
