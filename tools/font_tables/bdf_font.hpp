#pragma once
// A bitmap font in the BDF text format, as pcf2bdf writes it, and the cell pictures the
// host's text and ROM font tables are made of.

#include <stdint.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace font_tables {

struct BdfGlyph {
  int width = 0;   // BBX: bounding box size and its offset from the origin on the baseline
  int height = 0;
  int x_offset = 0;
  int y_offset = 0;
  std::vector<uint32_t> rows;  // top row first; bit (width - 1 - x) is pixel x
  int line = 0;                // where STARTCHAR stood, for messages
};

struct BdfFont {
  std::string name;  // where it came from, for messages
  std::string charset_registry;
  std::string charset_encoding;
  int ascent = 0;
  int descent = 0;
  std::map<uint32_t, BdfGlyph> glyphs;  // by ENCODING
};

// Parses BDF text. On malformed input returns false with a one-line `error` naming the line.
bool parse_bdf(const std::string& text, const std::string& name, BdfFont& font, std::string& error);

// The encoding of `unicode` in the font's charset, if the charset has that character.
// Fails with `error` for a charset this reader does not know.
bool encoding_of(const BdfFont& font, char32_t unicode, std::optional<uint32_t>& encoding, std::string& error);

// The glyph drawn into a cell `width` (at most 8) by `height` pixels, the font's ascent
// above the baseline and its descent below: one byte per row, bit 7 the leftmost pixel.
// Fails with `error` when the glyph's bounding box reaches outside the cell.
bool render_cell(const BdfFont& font, const BdfGlyph& glyph, uint32_t encoding, int width, int height,
                 std::vector<uint8_t>& rows, std::string& error);

}  // namespace font_tables
