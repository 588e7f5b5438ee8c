/*
 * Compiles a text drawing of an 80 by 25 screen into pairs of bytes, a character code and then its
 * attribute. compile_picture first reads all lines, collecting the attribute letters and two
 * grids, and only then looks up each cell, so the two grids may come in either order. The letters
 * must come before both, since no line leads back to the header section. The first fault ends the
 * work with a message in `error`.
 */
#include "art_source.hpp"

#include <map>
#include <sstream>
#include <vector>

#include "host/scan_out/cp437.hpp"

namespace art {

namespace {

// Code page 437 by the glyph it shows; blank is 0x20, not 0x00.
const std::map<char32_t, uint8_t>& code_of_glyph() {
  // Built once, on the first call. emplace keeps an existing entry, so if two codes showed one
  // glyph the lower would win; starting at 1 keeps code 0 from claiming the blank.
  static const std::map<char32_t, uint8_t> table = [] {
    std::map<char32_t, uint8_t> codes;
    for (int code = 1; code < 256; ++code) codes.emplace(host::cp437_to_unicode(static_cast<uint8_t>(code)), code);
    return codes;
  }();
  return table;
}

// Decodes one line of UTF-8; false on a malformed sequence.
bool decode_utf8(const std::string& line, std::u32string& out) {
  out.clear();
  for (size_t i = 0; i < line.size();) {
    unsigned char lead = static_cast<unsigned char>(line[i]);
    // The lead byte's top bits give the number of bytes to follow: 110 means one, 1110 two, 11110
    // three. A stray continuation byte gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra + 1 > line.size()) return false;
    // The mask keeps the lead's payload bits, and each following byte adds six more. E2 96 88 goes
    // 0x2, 0x96, 0x2588.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(line[i + k]);
      if ((next >> 6) != 2) return false;
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(c);
    i += extra + 1;
  }
  return true;
}

// The cells of one grid line: the text between the two bars.
bool grid_cells(const std::string& line, std::u32string& cells, std::string& problem) {
  if (!decode_utf8(line, cells)) {
    problem = "not valid UTF-8";
    return false;
  }
  // Counted after decoding, so a glyph of several bytes is one cell. The size test comes first
  // because front() and back() need a non-empty string.
  if (cells.size() != columns + 2 || cells.front() != U'|' || cells.back() != U'|') {
    problem = "a grid line is 80 cells between two bars";
    return false;
  }
  cells = cells.substr(1, columns);
  return true;
}

// Takes exactly two digits, in either case: "1F" gives 1 * 16 + 15 = 31. Anything else, including
// a missing word, gives -1.
int hex_value(const std::string& text) {
  if (text.size() != 2) return -1;
  int value = 0;
  for (char c : text) {
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

bool compile_picture(const std::string& source, Picture& picture, std::string& error) {
  enum class Section { header, characters, attributes };
  Section section = Section::header;
  std::map<char32_t, uint8_t> attribute_of;
  std::vector<std::u32string> character_rows, attribute_rows;

  std::istringstream in(source);
  std::string line;
  int number = 0;
  auto fault = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Grid lines start with a bar, so a '#' drawn in a cell is not taken for a comment.
    if (line.empty() || line[0] == '#') continue;
    if (line == "characters") {
      section = Section::characters;
      continue;
    }
    if (line == "attributes") {
      section = Section::attributes;
      continue;
    }
    if (section == Section::header) {
      // Cuts off a trailing comment, which also means '#' cannot serve as an attribute letter.
      std::istringstream words(line.substr(0, line.find('#')));
      std::string keyword, letter, value, rest;
      words >> keyword >> letter >> value;
      std::u32string letter32;
      int attribute = hex_value(value);
      // Reading `rest` succeeds only if a fourth word follows, which is refused.
      if (keyword != "attribute" || !decode_utf8(letter, letter32) || letter32.size() != 1 || attribute < 0 || (words >> rest))
        return fault("expected \"attribute LETTER HH\", \"characters\" or \"attributes\"");
      if (!attribute_of.emplace(letter32[0], static_cast<uint8_t>(attribute)).second) return fault("letter " + letter + " given twice");
      continue;
    }
    std::u32string cells;
    std::string problem;
    if (!grid_cells(line, cells, problem)) return fault(problem);
    std::vector<std::u32string>& grid = section == Section::characters ? character_rows : attribute_rows;
    if (grid.size() == rows) return fault("more than 25 grid lines");
    grid.push_back(cells);
  }
  // `number` still holds the last line read, so these two faults point at the end of the source.
  if (character_rows.size() != rows) return fault("the characters grid has " + std::to_string(character_rows.size()) + " lines, not 25");
  if (attribute_rows.size() != rows) return fault("the attributes grid has " + std::to_string(attribute_rows.size()) + " lines, not 25");

  const std::map<char32_t, uint8_t>& codes = code_of_glyph();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Two bytes per cell, row by row: row index 1, column index 2 starts at 2 * 82 = 164, with
      // its attribute at 165. Messages count from 1 instead.
      size_t at = 2 * static_cast<size_t>(row * columns + column);
      std::string where = "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
      auto glyph = codes.find(character_rows[row][column]);
      if (glyph == codes.end()) {
        error = where + ": the character is not in code page 437";
        return false;
      }
      auto attribute = attribute_of.find(attribute_rows[row][column]);
      if (attribute == attribute_of.end()) {
        error = where + ": no attribute has that letter";
        return false;
      }
      picture[at] = glyph->second;
      picture[at + 1] = attribute->second;
    }
  }
  return true;
}

}  // namespace art
