/*
 * Turns the adapter's text cells into HTML in one pass, row by row, appending to a single string.
 * Each cell's attribute picks two colours from a table built once up front, and a span is opened
 * only where that pair changes. The character then goes through escaping and UTF-8 encoding.
 */
#include "host/browser/text_screen_html.hpp"

#include <stdio.h>

#include "host/scan_out/cp437.hpp"
#include "host/scan_out/scan_out.hpp"

namespace host::browser {

namespace {

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes reach up to U+FFFF: U+2588 becomes E2 96 88.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_character(char32_t c, std::string& out) {
  switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    default:
      append_utf8(c, out);
  }
}

void open_span(uint32_t foreground, uint32_t background, std::string& out) {
  // Even two eight-digit values make only 51 characters, so the style is never cut.
  char style[64];
  snprintf(style, sizeof style, "<span style=\"color:#%06x;background:#%06x\">", static_cast<unsigned>(foreground),
           static_cast<unsigned>(background));
  out += style;
}

}  // namespace

std::string text_screen_html(const Adapter& adapter) {
  uint32_t colours[16];
  for (unsigned c = 0; c < 16; ++c) colours[c] = rgb_of(adapter.text_colour(static_cast<uint8_t>(c)));
  std::string out;
  for (unsigned row = 0; row < text_rows; ++row) {
    uint32_t foreground = 0, background = 0;
    for (unsigned column = 0; column < text_columns; ++column) {
      const uint8_t attribute = adapter.attribute_at(column, row);
      const uint32_t cell_foreground = colours[attribute & 15];
      // Bit 7 is masked off: attribute 0x9E gives foreground 14 on background 1.
      const uint32_t cell_background = colours[(attribute >> 4) & 7];
      // Column 0 must open a span even for black on black, which equals the initial values; the
      // row's closing tag relies on it.
      if (column == 0 || cell_foreground != foreground || cell_background != background) {
        if (column != 0) out += "</span>";
        foreground = cell_foreground;
        background = cell_background;
        open_span(foreground, background, out);
      }
      append_character(cp437_to_unicode(adapter.character_at(column, row)), out);
    }
    out += "</span>\n";
  }
  return out;
}

}  // namespace host::browser
