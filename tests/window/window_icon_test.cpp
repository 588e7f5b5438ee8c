// The window's own icon, as the desktop's panel reads it from _NET_WM_ICON: the intro's icon of
// the desktop (the same picture, built into the window module), not a generic one.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "x_harness.hpp"

namespace {

using namespace window_test;

// The numbers of a property as `xprop -notype 32c` prints them: "NAME = 1, 2, 3".
std::vector<uint32_t> numbers_of(const std::string& line) {
  std::vector<uint32_t> numbers;
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return numbers;
  std::istringstream list(line.substr(equals + 1));
  std::string item;
  while (std::getline(list, item, ',')) numbers.push_back(static_cast<uint32_t>(strtoul(item.c_str(), nullptr, 0)));
  return numbers;
}

TEST(WindowIcon, IsTheIntrosOwnIcon) {
  XServer server;
  std::string error;
  ASSERT_TRUE(server.start(1024, 768, true, error)) << error;
  for (const auto& [program, name] : {std::pair{ZENDOK_PROGRAM, "zendok"}, std::pair{LUMORA_PROGRAM, "lumora"}}) {
    SCOPED_TRACE(name);
    Child intro = start({program}, server.environment({"ZENDOK_DISPLAY=window"}));
    std::optional<std::string> window = server.find_window(name);
    ASSERT_TRUE(window.has_value());
    std::optional<std::string> property = server.tool({"xprop", "-id", *window, "-notype", "32c", "_NET_WM_ICON"});
    ASSERT_TRUE(property.has_value());
    const std::vector<uint32_t> numbers = numbers_of(*property);
    std::optional<Image> icon = read_png(std::string(DESKTOP_ICONS "/64x64/apps/") + name + ".png");
    ASSERT_TRUE(icon.has_value());
    ASSERT_EQ(numbers.size(), 2u + 64 * 64) << property->substr(0, 200);
    EXPECT_EQ(numbers[0], 64u);
    EXPECT_EQ(numbers[1], 64u);
    long wrong = 0;
    for (size_t i = 0; i < icon->pixels.size(); ++i) wrong += numbers[2 + i] != (0xFF000000u | icon->pixels[i]);
    EXPECT_EQ(wrong, 0) << "pixels unlike the desktop's icon";
    intro.stop();
  }
}

}  // namespace
