#include "host/scan_out/scan_out.hpp"

#include <string.h>

#include "host/scan_out/fonts/fonts.hpp"

namespace host {

namespace {

// Each glyph row as nine pixel bits, bit 8 the leftmost column, the ninth column already
// decided: the scan-out then draws a row with one look-up and no per-pixel tests.
struct GlyphMasks {
  uint16_t rows[256][text_cell_height];
};

GlyphMasks make_glyph_masks() {
  GlyphMasks masks{};
  for (unsigned code = 0; code < 256; ++code) {
    bool line_graphics = code >= 0xC0 && code <= 0xDF;
    for (unsigned row = 0; row < text_cell_height; ++row) {
      unsigned bits = text_font[code][row];
      masks.rows[code][row] = static_cast<uint16_t>(bits << 1 | (line_graphics ? bits & 1 : 0));
    }
  }
  return masks;
}

const GlyphMasks& glyph_masks() {
  static const GlyphMasks masks = make_glyph_masks();
  return masks;
}

// Nine pixels of one cell row: a set mask bit takes the foreground, a clear one the background.
template <typename Pixel>
inline void draw_cell_row(Pixel* out, unsigned mask, Pixel foreground, Pixel background) {
  Pixel difference = foreground ^ background;
  for (unsigned column = 0; column < text_cell_width; ++column) {
    Pixel lit = static_cast<Pixel>(0) - static_cast<Pixel>((mask >> (text_cell_width - 1 - column)) & 1);
    out[column] = background ^ (difference & lit);
  }
}

// RGB pixels four at a time: each nibble of the mask picks a ready-made lane mask, so a cell
// row is two vector selects and one scalar one.
using Lanes = uint32_t __attribute__((vector_size(16)));

struct NibbleLanes {
  alignas(16) uint32_t of[16][4];
};

constexpr NibbleLanes make_nibble_lanes() {
  NibbleLanes lanes{};
  for (unsigned nibble = 0; nibble < 16; ++nibble) {
    for (unsigned lane = 0; lane < 4; ++lane) lanes.of[nibble][lane] = (nibble >> (3 - lane)) & 1 ? ~0u : 0u;
  }
  return lanes;
}

constexpr NibbleLanes nibble_lanes = make_nibble_lanes();

inline Lanes lanes_of(unsigned nibble) {
  Lanes lanes;
  memcpy(&lanes, nibble_lanes.of[nibble], sizeof lanes);
  return lanes;
}

template <>
inline void draw_cell_row<uint32_t>(uint32_t* out, unsigned mask, uint32_t foreground, uint32_t background) {
  Lanes back = {background, background, background, background};
  Lanes difference = back ^ foreground;
  Lanes first = back ^ (difference & lanes_of((mask >> 5) & 15));
  Lanes second = back ^ (difference & lanes_of((mask >> 1) & 15));
  memcpy(out, &first, sizeof first);
  memcpy(out + 4, &second, sizeof second);
  out[8] = background ^ ((foreground ^ background) & (0u - (mask & 1)));
}

// Palette indices eight at a time in one 64-bit word: each byte of the mask's upper eight
// bits picks a ready-made byte mask, so a cell row is one select and one byte.
struct ByteLanes {
  uint64_t of[256];
};

constexpr ByteLanes make_byte_lanes() {
  ByteLanes lanes{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned column = 0; column < 8; ++column) {
      // Memory order: the leftmost pixel, the mask's highest bit, comes first.
      if ((bits >> (7 - column)) & 1) lanes.of[bits] |= uint64_t{0xFF} << (8 * column);
    }
  }
  return lanes;
}

constexpr ByteLanes byte_lanes = make_byte_lanes();

template <>
inline void draw_cell_row<uint8_t>(uint8_t* out, unsigned mask, uint8_t foreground, uint8_t background) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte lanes are laid out for little-endian words");
  const uint64_t back = uint64_t{background} * 0x0101010101010101u;
  const uint64_t difference = (uint64_t{foreground} * 0x0101010101010101u) ^ back;
  const uint64_t eight = back ^ (difference & byte_lanes.of[(mask >> 1) & 0xFF]);
  memcpy(out, &eight, sizeof eight);
  out[8] = static_cast<uint8_t>(background ^ ((foreground ^ background) & (0u - (mask & 1))));
}

// Text rows first_row .. end_row - 1 of the page in pixels of any kind: `colour` gives the
// pixel of each text colour 0..15.
template <typename Pixel>
void scan_out_text(const Adapter& adapter, uint64_t retrace, const Pixel (&colour)[16], Pixel* out,
                   unsigned first_row = 0, unsigned end_row = text_rows) {
  const GlyphMasks& masks = glyph_masks();
  bool blinking_shown = blink_on(retrace);
  for (unsigned row = first_row; row < end_row; ++row) {
    // The row's cells once, then its sixteen scan lines.
    const uint16_t* glyph[text_columns];
    Pixel foreground[text_columns];
    Pixel background[text_columns];
    unsigned shown[text_columns];
    for (unsigned column = 0; column < text_columns; ++column) {
      uint8_t attribute = adapter.attribute_at(column, row);
      glyph[column] = masks.rows[adapter.character_at(column, row)];
      foreground[column] = colour[attribute & 15];
      background[column] = colour[(attribute >> 4) & 7];
      shown[column] = (attribute & 0x80) && !blinking_shown ? 0 : 0x1FF;
    }
    for (unsigned line = 0; line < text_cell_height; ++line) {
      Pixel* pixels = out + (row * text_cell_height + line) * text_picture_width;
      for (unsigned column = 0; column < text_columns; ++column) {
        draw_cell_row(pixels + column * text_cell_width, glyph[column][line] & shown[column], foreground[column],
                      background[column]);
      }
    }
  }

  unsigned first, last;
  if (!cursor_lines(adapter, retrace, first, last) || adapter.cursor_row < first_row || adapter.cursor_row >= end_row)
    return;
  Pixel ink = colour[adapter.attribute_at(adapter.cursor_column, adapter.cursor_row) & 15];
  for (unsigned line = first; line <= last; ++line) {
    Pixel* pixels = out + (adapter.cursor_row * text_cell_height + line) * text_picture_width +
                    adapter.cursor_column * text_cell_width;
    for (unsigned column = 0; column < text_cell_width; ++column) pixels[column] = ink;
  }
}

// Restrict: the page bytes are chars, which could alias the pixels without it.
void look_up_pixels(const uint8_t* __restrict page, const uint32_t* __restrict palette, uint32_t* __restrict pixels,
                    unsigned count) {
  for (unsigned pixel = 0; pixel < count; ++pixel) pixels[pixel] = palette[page[pixel]];
}

template <typename Picture>
void size_picture(Picture& picture, uint16_t width, uint16_t height) {
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * height);
}

std::array<uint8_t, 3> widened(DacColor colour) {
  return {widen_component(colour.red), widen_component(colour.green), widen_component(colour.blue)};
}

}  // namespace

bool cursor_lines(const Adapter& adapter, uint64_t retrace, unsigned& first, unsigned& last) {
  if (!adapter.cursor_shown() || !cursor_blink_on(retrace) || adapter.cursor_column >= text_columns ||
      adapter.cursor_row >= text_rows)
    return false;
  first = adapter.cursor_start < text_cell_height ? adapter.cursor_start : text_cell_height - 1;
  last = adapter.cursor_end < text_cell_height ? adapter.cursor_end : text_cell_height - 1;
  return true;
}

bool glyph_has_foreground(uint8_t code) {
  const uint16_t* rows = glyph_masks().rows[code];
  for (unsigned line = 0; line < text_cell_height; ++line) {
    if (rows[line] != 0) return true;
  }
  return false;
}

void scan_out(const Adapter& adapter, uint64_t retrace, RgbPicture& out) {
  scan_out(adapter, retrace, out, {0, adapter.graphics() ? graphics_height : text_picture_height});
}

void scan_out(const Adapter& adapter, uint64_t retrace, RgbPicture& out, PictureRows rows) {
  const uint16_t width = adapter.graphics() ? graphics_width : text_picture_width;
  const uint16_t height = adapter.graphics() ? graphics_height : text_picture_height;
  if (out.width != width || out.height != height || out.pixels.size() != size_t{width} * height) {
    size_picture(out, width, height);
    rows = {0, height};
  }
  if (rows.end > height) rows.end = height;
  if (rows.empty()) return;
  if (adapter.graphics()) {
    uint32_t palette[dac_entries];
    for (unsigned entry = 0; entry < dac_entries; ++entry) palette[entry] = rgb_of(adapter.dac[entry]);
    const size_t from = size_t{rows.first} * graphics_width;
    look_up_pixels(adapter.graphics_page + from, palette, out.pixels.data() + from,
                   static_cast<unsigned>(rows.end - rows.first) * graphics_width);
    return;
  }
  uint32_t colour[16];
  for (unsigned c = 0; c < 16; ++c) colour[c] = rgb_of(adapter.text_colour(static_cast<uint8_t>(c)));
  scan_out_text(adapter, retrace, colour, out.pixels.data(), rows.first / text_cell_height,
                (rows.end + text_cell_height - 1) / text_cell_height);
}

void scan_out_indexed(const Adapter& adapter, uint64_t retrace, IndexedPicture& out) {
  out.palette = {};
  if (adapter.graphics()) {
    size_picture(out, graphics_width, graphics_height);
    out.colours = dac_entries;
    for (unsigned entry = 0; entry < dac_entries; ++entry) out.palette[entry] = widened(adapter.dac[entry]);
    memcpy(out.pixels.data(), adapter.graphics_page, graphics_page_bytes);
    return;
  }
  size_picture(out, text_picture_width, text_picture_height);
  out.colours = 16;
  uint8_t colour[16];
  for (unsigned c = 0; c < 16; ++c) {
    colour[c] = static_cast<uint8_t>(c);
    out.palette[c] = widened(adapter.text_colour(static_cast<uint8_t>(c)));
  }
  scan_out_text(adapter, retrace, colour, out.pixels.data());
}

}  // namespace host
