#include "fade_screen.hpp"

#include <fstream>
#include <iterator>

std::vector<uint8_t> fade_picture(const std::string& name) {
  std::ifstream in(std::string(ZENDOK_SOURCE_DIR) + "/fade/art/" + name + ".bin", std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

namespace {

// A glyph all of one colour (a blank, a full block) reads back as any other such glyph.
bool uniform(const std::array<uint8_t, 4096>& font16, uint8_t code) {
  for (int y = 0; y < 16; ++y) {
    if (font16[code * 16 + y] != font16[code * 16]) return false;
  }
  return font16[code * 16] == 0x00 || font16[code * 16] == 0xFF;
}

// Whether the two glyphs draw the same cell in some two colours: the same pattern, or one
// the other's inverse (a lower half block is an upper one with its colours swapped).
bool same_shape(const std::array<uint8_t, 4096>& font16, uint8_t a, uint8_t b) {
  bool same = true, inverse = true;
  for (int y = 0; y < 16; ++y) {
    same = same && font16[a * 16 + y] == font16[b * 16 + y];
    inverse = inverse && font16[a * 16 + y] == static_cast<uint8_t>(~font16[b * 16 + y]);
  }
  return same || inverse;
}

}  // namespace

bool shows_picture(const Picture& shot, const ScreenDump& fonts, const std::vector<uint8_t>& image) {
  if (shot.width != 720 || image.size() != 4000) return false;
  int same = 0;
  int drawn = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      uint8_t expected = image[(row * 80 + column) * 2];
      if (uniform(fonts.font16, expected)) continue;
      std::optional<ShownCell> cell = read_cell(shot, fonts.font16, column, row);
      ++drawn;
      same += cell && same_shape(fonts.font16, cell->character, expected);
    }
  }
  return drawn > 0 && same * 10 >= drawn * 9;
}
