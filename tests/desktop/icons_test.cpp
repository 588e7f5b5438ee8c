// The icons are the intros' own pictures: for each size a square of the picture the program
// itself captures (headless, from noon, its last picture at 2 s), every icon pixel one pixel
// of its part of the square (the one under its centre, or the brightest near it), so that no
// pixel is a mix of two. At the menu's sizes each shows its shape whole: the L of lumora's logo as
// one stroke across the icon, a hole of vusk's cheese enclosed in cheese.

#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "png_file.hpp"

namespace {

struct Intro {
  const char* name;
  int unit;           // the side of the picture's blocks
  std::string pick;   // "centre", or "brightest" of the square widened by each crop's reach
  const char* crops;  // SIZE:CX:CY:SIDE[:REACH], one for each size
};
const Intro intros[] = {{"zendok", UNIT_ZENDOK, PICK_ZENDOK, CROPS_ZENDOK},
                        {"lumora", UNIT_LUMORA, PICK_LUMORA, CROPS_LUMORA},
                        {"vusk", UNIT_VUSK, PICK_VUSK, CROPS_VUSK}};
const int sizes[] = {ICON_SIZES};
constexpr int largest_menu_size = 48;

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

struct Crop {
  int size, centre_x, centre_y, side, reach;  // reach: for the brightest only, else -1
};

std::vector<Crop> crops_of(const Intro& intro) {
  std::vector<Crop> crops;
  std::istringstream in(intro.crops);
  std::string word;
  while (in >> word) {
    Crop crop{0, 0, 0, 0, -1};
    const int fields =
        sscanf(word.c_str(), "%d:%d:%d:%d:%d", &crop.size, &crop.centre_x, &crop.centre_y, &crop.side, &crop.reach);
    if (fields == (intro.pick == "brightest" ? 5 : 4)) crops.push_back(crop);
  }
  return crops;
}

int brightness(uint32_t pixel) { return int(pixel >> 16 & 255) * 3 + int(pixel >> 8 & 255) * 6 + int(pixel & 255); }

// The 8-connected areas of the icon's pixels for which `in` holds.
template <typename In>
std::vector<std::vector<std::pair<int, int>>> areas(const test_support::PngFile& icon, In in) {
  std::vector<std::vector<std::pair<int, int>>> found;
  std::vector<bool> seen(static_cast<size_t>(icon.width) * icon.height);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      if (seen[y * icon.width + x] || !in(icon.at(x, y))) continue;
      std::vector<std::pair<int, int>> area, todo{{x, y}};
      seen[y * icon.width + x] = true;
      while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        area.emplace_back(px, py);
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= icon.width || ny >= icon.height || seen[ny * icon.width + nx] ||
                !in(icon.at(nx, ny)))
              continue;
            seen[ny * icon.width + nx] = true;
            todo.emplace_back(nx, ny);
          }
        }
      }
      found.push_back(std::move(area));
    }
  }
  return found;
}

// lumora's L: its light lines, most of them one stroke reaching across most of the icon
// (a square of dotted fragments, the old fault, has none).
void expect_one_stroke_across(const test_support::PngFile& icon) {
  const auto strokes = areas(icon, [](uint32_t pixel) { return brightness(pixel) > 0; });
  ASSERT_FALSE(strokes.empty());
  size_t lit = 0;
  for (const auto& stroke : strokes) lit += stroke.size();
  const auto& longest = *std::max_element(strokes.begin(), strokes.end(),
                                          [](const auto& a, const auto& b) { return a.size() < b.size(); });
  int left = icon.width, right = -1, top = icon.height, bottom = -1;
  for (auto [x, y] : longest) {
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  EXPECT_GE(right - left + 1, icon.width * 3 / 5) << "the longest stroke is " << right - left + 1 << " wide";
  EXPECT_GE(bottom - top + 1, icon.height * 3 / 5) << "the longest stroke is " << bottom - top + 1 << " high";
  EXPECT_GE(longest.size() * 4, lit) << "the longest stroke holds " << longest.size() << " of " << lit << " lit pixels";
}

// vusk's hole: a black area touching no edge, of an eighth of the icon at least.
void expect_an_enclosed_hole(const test_support::PngFile& icon) {
  size_t hole = 0;
  for (const auto& area : areas(icon, [](uint32_t pixel) { return (pixel & 0xFFFFFF) == 0; })) {
    const bool enclosed = std::none_of(area.begin(), area.end(), [&](auto point) {
      return point.first == 0 || point.second == 0 || point.first == icon.width - 1 || point.second == icon.height - 1;
    });
    if (enclosed) hole = std::max(hole, area.size());
  }
  EXPECT_GE(hole * 8, static_cast<size_t>(icon.width) * icon.height) << "the largest enclosed hole is " << hole;
}

TEST(DesktopIcons, EverySizeIsASharpSquareOfTheIntrosOwnCaptureShowingItsShape) {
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
    const std::vector<Crop> crops = crops_of(intro);
    ASSERT_EQ(crops.size(), std::size(sizes));
    for (int size : sizes) {
      SCOPED_TRACE(size);
      const auto crop = std::find_if(crops.begin(), crops.end(), [&](const Crop& c) { return c.size == size; });
      ASSERT_NE(crop, crops.end()) << "no crop for this size";
      const std::string path = std::string(ICONS "/") + std::to_string(size) + "x" + std::to_string(size) + "/apps/" +
                               intro.name + ".png";
      std::string error;
      std::optional<test_support::PngFile> icon = test_support::read_png(path, &error);
      ASSERT_TRUE(icon.has_value()) << path << ": " << error;
      ASSERT_EQ(icon->width, size);
      ASSERT_EQ(icon->height, size);
      // Sharp: whole icon pixels for every block, or whole blocks for every icon pixel.
      const int shown = crop->side, blocks = shown / intro.unit, reach = crop->reach;
      EXPECT_TRUE(shown % intro.unit == 0 && (size % blocks == 0 || blocks % size == 0)) << shown;
      const int left = crop->centre_x - shown / 2, top = crop->centre_y - shown / 2;
      ASSERT_GE(left, 0);
      ASSERT_GE(top, 0);
      ASSERT_LE(left + shown, picture->width);
      ASSERT_LE(top + shown, picture->height);
      long wrong = 0;
      std::ostringstream first;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          uint32_t expected =
              picture->at(left + (2 * x + 1) * shown / (2 * size), top + (2 * y + 1) * shown / (2 * size));
          if (reach >= 0) {
            const int from_y = std::max(0, top + y * shown / size - reach);
            const int to_y = std::min(picture->height, top + (y + 1) * shown / size + reach);
            const int from_x = std::max(0, left + x * shown / size - reach);
            const int to_x = std::min(picture->width, left + (x + 1) * shown / size + reach);
            for (int py = from_y; py < to_y; ++py) {
              for (int px = from_x; px < to_x; ++px) {
                if (brightness(picture->at(px, py)) > brightness(expected)) expected = picture->at(px, py);
              }
            }
          }
          if (icon->at(x, y) != expected && wrong++ == 0)
            first << "(" << x << "," << y << ") is " << std::hex << icon->at(x, y) << ", not " << expected;
        }
      }
      EXPECT_EQ(wrong, 0) << first.str();
      // Not a square of one colour, which any picture might hold.
      std::set<uint32_t> colours(icon->pixels.begin(), icon->pixels.end());
      EXPECT_GE(colours.size(), 2u);
      if (size <= largest_menu_size && intro.name == std::string("lumora")) expect_one_stroke_across(*icon);
      if (size <= largest_menu_size && intro.name == std::string("vusk")) expect_an_enclosed_hole(*icon);
    }
  }
}

}  // namespace
