/*
 * Turns a dump file and a screenshot back into characters and colours that tests can compare. The
 * file is cut up by position alone, since it has no marks between its fields. Screenshot cells are
 * matched against a font the caller passes in, which can come from a dump read earlier.
 */
#include "screen_dump.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

std::string ScreenDump::text(int column, int row, int count) const {
  std::string result;
  // A count that runs past column 79 goes on into the next row.
  for (int i = 0; i < count; ++i) result += static_cast<char>(character(column + i, row));
  return result;
}

std::optional<ScreenDump> read_screen_dump(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ScreenDump dump;
  const size_t size = 4000 + 3 + 768 + 4 + 4096 + 1024;
  // A missing file reads as no bytes, so it fails here like a half-written one, and the copies
  // below stay in bounds.
  if (bytes.size() != size) return std::nullopt;
  const uint8_t* at = bytes.data();
  auto take = [&](auto& field) {
    std::memcpy(field.data(), at, field.size());
    at += field.size();
  };
  take(dump.page);
  dump.cursor_column = *at++;
  dump.cursor_row = *at++;
  dump.mode = *at++;
  take(dump.dac);
  take(dump.break_vector);
  take(dump.font16);
  take(dump.font8);
  return dump;
}

std::optional<ShownCell> read_cell(const Picture& shot, const std::array<uint8_t, 4096>& font16, int column, int row) {
  if (shot.width != 720 || shot.height != 400) return std::nullopt;
  // The first eight pixel columns of the 9 x 16 cell carry the glyph.
  const int left = column * 9;
  const int top = row * 16;
  Rgb first = pixel_at(shot, left, top);
  std::optional<Rgb> second;
  std::array<uint8_t, 16> pattern{};  // bit set: pixel not in the first colour
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      Rgb pixel = pixel_at(shot, left + x, top + y);
      if (pixel == first) continue;
      // A third colour cannot come from one glyph.
      if (second && !(pixel == *second)) return std::nullopt;
      second = pixel;
      pattern[y] |= static_cast<uint8_t>(0x80 >> x);
    }
  }
  auto glyph_is = [&](int code, bool inverted) {
    for (int y = 0; y < 16; ++y) {
      uint8_t bits = inverted ? static_cast<uint8_t>(~pattern[y]) : pattern[y];
      if (font16[code * 16 + y] != bits) return false;
    }
    return true;
  };
  // A cell of one colour reads as a blank in that background.
  if (!second) return ShownCell{0x20, first, first};
  // The top-left pixel may be ink or background, so each code is tried both ways. A glyph row 0xC0
  // whose ink is in that corner gives the pattern 0x3F, which matches inverted. The lowest fitting
  // code wins.
  for (int code = 0; code < 256; ++code) {
    if (glyph_is(code, false)) return ShownCell{static_cast<uint8_t>(code), second.value_or(first), first};
    if (second && glyph_is(code, true)) return ShownCell{static_cast<uint8_t>(code), first, *second};
  }
  return std::nullopt;
}

std::string read_text(const Picture& shot, const std::array<uint8_t, 4096>& font16, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::optional<ShownCell> cell = read_cell(shot, font16, column + i, row);
    text += cell ? static_cast<char>(cell->character) : '?';
  }
  return text;
}
