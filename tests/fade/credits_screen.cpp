#include "credits_screen.hpp"

namespace fade_test {

namespace {

// One piece of the credits: text from a column of a row (1-based) in a text colour.
struct Piece {
  int column, row;
  std::string text;
  uint8_t colour;
};

}  // namespace

std::array<uint8_t, text_page_bytes> credits_screen(const std::string& first_line, uint8_t startup_attribute) {
  const Piece pieces[] = {
      {1, 1, first_line, 1}, {1, 2, "tRUMEL ", 1}, {8, 2, "- ", 15}, {10, 2, "%", 7}, {11, 2, "zENDOK", 15},
      {17, 2, "%", 7},       {18, 2, "rUK!", 15},  {22, 2, "%", 7},
  };
  std::array<uint8_t, text_page_bytes> page{};
  for (unsigned cell = 0; cell < text_page_bytes / 2; ++cell) {
    page[2 * cell] = ' ';
    page[2 * cell + 1] = startup_attribute;  // the screen is cleared in it
  }
  const uint8_t background = startup_attribute & 0x70;
  for (const Piece& piece : pieces) {
    for (size_t i = 0; i < piece.text.size(); ++i) {
      const size_t at = 2 * (80 * (piece.row - 1) + piece.column - 1 + i);
      page[at] = static_cast<uint8_t>(piece.text[i]);
      page[at + 1] = background | piece.colour;
    }
  }
  return page;
}

}  // namespace fade_test
