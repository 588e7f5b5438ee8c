// Build step: turns the host's two BDF fonts into the tables of fonts.hpp.
//
//   font_tables TEXT.bdf ROM.bdf OUTPUT.cpp
//
// TEXT.bdf gives the 8x16 glyph of every code page 437 code 0..255, ROM.bdf the 8x8 glyph of
// codes 0..127. A glyph that reaches outside its cell, or a missing glyph for a code that must
// show something, fails the build with a one-line message; nothing is written then.

#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bdf_font.hpp"
#include "host/scan_out/cp437.hpp"

namespace {

using font_tables::BdfFont;

struct Table {
  const char* name;
  int codes;
  int width;
  int height;
};

constexpr Table text_table{"text_font", 256, 8, 16};
constexpr Table rom_table{"rom_font", 128, 8, 8};

bool blank_character(char32_t unicode) { return unicode == 0x20 || unicode == 0xA0; }

bool printable_ascii(char32_t unicode) { return unicode > 0x20 && unicode < 0x7F; }

std::string base_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool read_font(const char* path, BdfFont& font, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = std::string(path) + ": cannot read";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return font_tables::parse_bdf(text.str(), path, font, error);
}

std::string code_name(char32_t unicode, int code) {
  char buffer[64];
  snprintf(buffer, sizeof buffer, "U+%04X (code page 437 code 0x%02X)", static_cast<unsigned>(unicode), code);
  return buffer;
}

// One table as C++ rows; `required` says which characters must have a glyph.
bool make_table(const BdfFont& font, const Table& table, bool (*required)(char32_t), std::string& out,
                std::string& error) {
  if (font.ascent + font.descent != table.height) {
    error = font.name + ": font is " + std::to_string(font.ascent + font.descent) + " pixels high, " +
            table.name + " needs " + std::to_string(table.height);
    return false;
  }
  out += "const uint8_t " + std::string(table.name) + "[" + std::to_string(table.codes) + "][" +
         std::to_string(table.height) + "] = {\n";
  for (int code = 0; code < table.codes; ++code) {
    char32_t unicode = host::cp437_to_unicode(static_cast<uint8_t>(code));
    std::optional<uint32_t> encoding;
    if (!font_tables::encoding_of(font, unicode, encoding, error)) return false;
    auto glyph = encoding ? font.glyphs.find(*encoding) : font.glyphs.end();
    std::vector<uint8_t> rows(static_cast<size_t>(table.height), 0);
    if (glyph != font.glyphs.end()) {
      if (!font_tables::render_cell(font, glyph->second, *encoding, table.width, table.height, rows, error))
        return false;
    } else if (required(unicode)) {
      error = font.name + ": no glyph for " + code_name(unicode, code);
      return false;
    }
    out += "    {";
    for (size_t row = 0; row < rows.size(); ++row) {
      char byte[8];
      snprintf(byte, sizeof byte, "0x%02X", rows[row]);
      out += (row ? ", " : "") + std::string(byte);
    }
    out += "},  // " + code_name(unicode, code) + "\n";
  }
  out += "};\n\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: font_tables TEXT.bdf ROM.bdf OUTPUT.cpp\n");
    return 2;
  }
  std::string error;
  BdfFont text_font, rom_font;
  std::string tables;
  // Every character of the text font shows something; the ROM font must have the printable
  // ASCII set (the programs ask it for letters); its control codes may stay blank.
  if (!read_font(argv[1], text_font, error) || !read_font(argv[2], rom_font, error) ||
      !make_table(text_font, text_table, [](char32_t u) { return !blank_character(u); }, tables, error) ||
      !make_table(rom_font, rom_table, printable_ascii, tables, error)) {
    fprintf(stderr, "font_tables: %s\n", error.c_str());
    return 1;
  }
  std::string output = std::string(argv[3]);
  std::string temporary = output + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << "// Generated at build time by font_tables from " << base_name(text_font.name) << " and " << base_name(rom_font.name)
         << ".\n#include \"host/scan_out/fonts/fonts.hpp\"\n\nnamespace host {\n\n"
         << tables << "}  // namespace host\n";
    if (!file.flush()) {
      fprintf(stderr, "font_tables: cannot write %s\n", temporary.c_str());
      remove(temporary.c_str());
      return 1;
    }
  }
  if (rename(temporary.c_str(), output.c_str()) != 0) {
    perror(("font_tables: " + output).c_str());
    remove(temporary.c_str());
    return 1;
  }
  return 0;
}
