// The icons are the intros' own pictures: each is a square of the picture the program
// itself captures (headless, from noon, its last picture at 2 s), every icon pixel the
// colour of the picture under its centre, so that no pixel is a mix of two.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "child_process.hpp"
#include "png_file.hpp"

namespace {

struct Intro {
  const char* name;
  int crop[4];  // the square's centre, its largest side, the picture's block side
};
const Intro intros[] = {{"zendok", {CROP_ZENDOK}}, {"lumora", {CROP_LUMORA}}, {"vusk", {CROP_VUSK}}};
const int sizes[] = {ICON_SIZES};

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "icons_test.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

TEST(DesktopIcons, EverySizeIsASharpSquareOfTheIntrosOwnCapture) {
  TemporaryFolder folder;
  ASSERT_FALSE(folder.path.empty());
  for (const Intro& intro : intros) {
    SCOPED_TRACE(intro.name);
    const std::string capture = folder.path + "/" + intro.name + ".png";
    test_support::Finished run = test_support::run(
        {.arguments = {std::string(PROGRAMS "/") + intro.name},
         .environment = {"ZENDOK_DISPLAY=headless", "ZENDOK_TIME=12:00", "ZENDOK_LIMIT=2s",
                         "ZENDOK_CAPTURE=" + capture}});
    ASSERT_EQ(run.exit_code, 124) << run.errors;
    std::optional<test_support::PngFile> picture = test_support::read_png(capture);
    ASSERT_TRUE(picture.has_value());
    const int centre_x = intro.crop[0], centre_y = intro.crop[1], side = intro.crop[2], block = intro.crop[3];
    for (int size : sizes) {
      SCOPED_TRACE(size);
      const std::string path = std::string(ICONS "/") + std::to_string(size) + "x" + std::to_string(size) + "/apps/" +
                               intro.name + ".png";
      std::string error;
      std::optional<test_support::PngFile> icon = test_support::read_png(path, &error);
      ASSERT_TRUE(icon.has_value()) << path << ": " << error;
      ASSERT_EQ(icon->width, size);
      ASSERT_EQ(icon->height, size);
      // The square: up to `side` picture pixels, at most `block` of them for every icon pixel.
      const int shown = std::min(side, size * block);
      const int left = centre_x - shown / 2, top = centre_y - shown / 2;
      ASSERT_GE(left, 0);
      ASSERT_GE(top, 0);
      long wrong = 0;
      std::ostringstream first;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const uint32_t expected =
              picture->at(left + (2 * x + 1) * shown / (2 * size), top + (2 * y + 1) * shown / (2 * size));
          if (icon->at(x, y) != expected && wrong++ == 0)
            first << "(" << x << "," << y << ") is " << std::hex << icon->at(x, y) << ", not " << expected;
        }
      }
      EXPECT_EQ(wrong, 0) << first.str();
      // Not a square of one colour, which any picture might hold.
      std::set<uint32_t> colours(icon->pixels.begin(), icon->pixels.end());
      EXPECT_GE(colours.size(), 2u);
    }
  }
}

}  // namespace
