/*
 * Reads a BDF font line by line into bitmap glyphs keyed by their encoding, and draws single
 * glyphs into fixed cells of one byte per row. The parser comes first and fills the BdfFont that
 * the other two functions only read: a caller turns a character into an encoding, looks that up in
 * the glyph map and hands the glyph found to the renderer. The renderer indexes the rows by the
 * glyph's height, which works because the parser refuses a glyph whose row count differs from its
 * BBX.
 */
#include "bdf_font.hpp"

#include <stdio.h>

#include <sstream>

namespace font_tables {

namespace {

std::string at(const std::string& name, int line) { return name + ":" + std::to_string(line) + ": "; }

std::string hex_code(uint32_t value) {
  char buffer[16];
  snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(value));
  return buffer;
}

std::string unquoted(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

// The word must have exactly the digits of the width rounded up to whole bytes: 2 for width 5, 4
// for width 12. More than 8 digits would not fit the 32-bit row. For width 5, "A8" is 10101000,
// and dropping the 3 padding bits leaves 10101. On failure `row` is not set.
bool parse_hex_row(const std::string& word, int width, uint32_t& row) {
  size_t digits = static_cast<size_t>((width + 7) / 8) * 2;
  if (word.size() != digits || digits > 8) return false;
  uint32_t value = 0;
  for (char c : word) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return false;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  // Rows are padded to whole bytes on the right; keep the width's pixels only.
  row = value >> (digits * 4 - static_cast<size_t>(width));
  return true;
}

}  // namespace

// A state machine over the lines: before STARTFONT, font level, inside a glyph, inside its bitmap.
// `font` is cleared first and filled as lines arrive, so after a failure it may hold part of a
// font.
bool parse_bdf(const std::string& text, const std::string& name, BdfFont& font, std::string& error) {
  font = BdfFont{};
  font.name = name;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool started = false, in_char = false, in_bitmap = false, have_ascent = false, have_descent = false;
  long encoding = -1;
  BdfGlyph glyph;
  bool have_bbx = false;
  while (std::getline(lines, line)) {
    ++number;
    // In a file with CRLF line ends getline leaves the '\r', which would hide the closing quote
    // from unquoted().
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword.empty() || keyword == "COMMENT") continue;
    if (!started) {
      if (keyword != "STARTFONT") {
        error = at(name, number) + "not a BDF font (no STARTFONT)";
        return false;
      }
      started = true;
      continue;
    }
    // Tested before in_char, which stays true during the bitmap. Any word but ENDCHAR must be a
    // row here.
    if (in_bitmap) {
      if (keyword == "ENDCHAR") {
        if (static_cast<int>(glyph.rows.size()) != glyph.height) {
          error = at(name, number) + "glyph has " + std::to_string(glyph.rows.size()) + " bitmap rows, BBX says " +
                  std::to_string(glyph.height);
          return false;
        }
        // A negative encoding marks a glyph outside the charset: it is checked like the others but
        // not stored. A repeated encoding replaces the earlier glyph.
        if (encoding >= 0) font.glyphs[static_cast<uint32_t>(encoding)] = glyph;
        in_bitmap = in_char = false;
        continue;
      }
      uint32_t row;
      if (!parse_hex_row(keyword, glyph.width, row)) {
        error = at(name, number) + "bad bitmap row \"" + keyword + "\" for a glyph " + std::to_string(glyph.width) +
                " pixels wide";
        return false;
      }
      glyph.rows.push_back(row);
      continue;
    }
    if (in_char) {
      if (keyword == "ENCODING") {
        if (!(words >> encoding)) {
          error = at(name, number) + "ENCODING without a number";
          return false;
        }
      } else if (keyword == "BBX") {
        // A row is kept in 32 bits, hence the width limit. The offsets may be negative.
        if (!(words >> glyph.width >> glyph.height >> glyph.x_offset >> glyph.y_offset) || glyph.width < 0 ||
            glyph.height < 0 || glyph.width > 32) {
          error = at(name, number) + "bad BBX";
          return false;
        }
        have_bbx = true;
      } else if (keyword == "BITMAP") {
        // The rows cannot be read without the width from BBX.
        if (!have_bbx) {
          error = at(name, number) + "BITMAP before BBX";
          return false;
        }
        in_bitmap = true;
      } else if (keyword == "ENDCHAR") {
        error = at(name, number) + "glyph without BITMAP";
        return false;
      }
      continue;
    }
    if (keyword == "STARTCHAR") {
      in_char = true;
      have_bbx = false;
      // Reset for every glyph, so one without an ENCODING line is dropped instead of taking the
      // code of the glyph before it.
      encoding = -1;
      glyph = BdfGlyph{};
      glyph.line = number;
    } else if (keyword == "FONT_ASCENT") {
      have_ascent = static_cast<bool>(words >> font.ascent);
    } else if (keyword == "FONT_DESCENT") {
      have_descent = static_cast<bool>(words >> font.descent);
    } else if (keyword == "CHARSET_REGISTRY" || keyword == "CHARSET_ENCODING") {
      std::string value;
      std::getline(words >> std::ws, value);
      (keyword == "CHARSET_REGISTRY" ? font.charset_registry : font.charset_encoding) = unquoted(value);
    } else if (keyword == "ENDFONT") {
      // render_cell places glyphs by the ascent, so a font without these is refused. Lines after
      // ENDFONT are not read.
      if (!have_ascent || !have_descent) {
        error = at(name, number) + "font has no FONT_ASCENT and FONT_DESCENT";
        return false;
      }
      return true;
    }
  }
  error = at(name, number) + (in_char ? "glyph not finished" : "no ENDFONT");
  return false;
}

// Two kinds of "no": true with an empty `encoding` means the charset lacks this character, false
// means the charset itself is unknown.
bool encoding_of(const BdfFont& font, char32_t unicode, std::optional<uint32_t>& encoding, std::string& error) {
  encoding.reset();
  const std::string& registry = font.charset_registry;
  const std::string& part = font.charset_encoding;
  if (registry == "ISO10646" && part == "1") {
    encoding = static_cast<uint32_t>(unicode);
  } else if (registry == "ISO8859" && part == "1") {
    if (unicode <= 0xFF && !(unicode < 0x20 || (unicode >= 0x7F && unicode < 0xA0))) encoding = unicode;
  } else if (registry == "ISO646.1991" && part == "IRV") {
    if (unicode >= 0x20 && unicode < 0x7F) encoding = unicode;
  } else {
    error = font.name + ": unknown charset " + registry + "-" + part;
    return false;
  }
  return true;
}

bool render_cell(const BdfFont& font, const BdfGlyph& glyph, uint32_t encoding, int width, int height,
                 std::vector<uint8_t>& rows, std::string& error) {
  rows.assign(static_cast<size_t>(height), 0);
  // An empty box, as a space may have, gives a blank cell and skips the fit check.
  if (glyph.width == 0 || glyph.height == 0) return true;
  // Row 0 of the cell is `ascent` rows above the baseline.
  int top = font.ascent - (glyph.y_offset + glyph.height);
  int left = glyph.x_offset;
  // Also keeps the row index and the shift below in range. With ascent 12, height 9 and y_offset
  // 0, top is 3.
  if (left < 0 || left + glyph.width > width || top < 0 || top + glyph.height > height) {
    error = at(font.name, glyph.line) + "glyph " + hex_code(encoding) + " (BBX " + std::to_string(glyph.width) + " " +
            std::to_string(glyph.height) + " " + std::to_string(glyph.x_offset) + " " +
            std::to_string(glyph.y_offset) + ") does not fit a " + std::to_string(width) + "x" +
            std::to_string(height) + " cell";
    return false;
  }
  for (int y = 0; y < glyph.height; ++y) {
    // For width 5 and left 1 the shift is 2: 10101 becomes 01010100, leaving one blank pixel on
    // the left.
    uint32_t bits = glyph.rows[static_cast<size_t>(y)];
    // Bit (width - 1) of the glyph row is its leftmost pixel; it goes to bit (7 - left).
    rows[static_cast<size_t>(top + y)] = static_cast<uint8_t>((bits << (8 - left - glyph.width)) & 0xFF);
  }
  return true;
}

}  // namespace font_tables
