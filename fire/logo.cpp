/*
 * Turns a word's ROM font rows into a mask once, then recolours its lit cells from the fire every
 * frame. The mask must be built before the first layer is computed. The layer reads FireField as
 * it stands, so the field's own update has to come first.
 */
#include "logo.hpp"

#include "fire_field.hpp"
#include "vga.hpp"

PROGRAM_STATE uint8_t LogoMask[logo_columns][logo_rows];
PROGRAM_STATE uint8_t LogoLayer[logo_columns][logo_rows];

namespace {

// The logo is copied into a short working string before it is used.
inline constexpr uint8_t working_string_room = 9;

struct WorkingString {
  uint8_t length;
  uint8_t chars[working_string_room];
};

void copy_to_working_string(Text text, WorkingString& copy) {
  copy.length = text.length < working_string_room ? text.length : working_string_room;
  for (uint8_t i = 0; i < copy.length; ++i) copy.chars[i] = static_cast<uint8_t>(text.chars[i]);
}

}  // namespace

void build_logo_mask() { build_logo_mask_from(logo_text); }

void build_logo_mask_from(Text text) {
  WorkingString word;
  copy_to_working_string(text, word);
  uint8_t count = word.length < logo_characters ? word.length : logo_characters;

  for (uint8_t k = 1; k <= count; ++k) {
    for (uint8_t y = 1; y <= logo_rows; ++y) {
      uint8_t glyph_row = rom_font_row(word.chars[k - 1], static_cast<uint8_t>(y - 1));
      // Bit 7 is the leftmost pixel: bit b lands in pixel column 8 - b of the character.
      for (uint8_t b = 0; b <= 7; ++b) {
        // Character 2 (k = 2) fills columns 9..16: bit 7 gives 8 + 8 - 7 = 9.
        uint8_t column = static_cast<uint8_t>((k - 1) * 8 + 8 - b);
        logo_mask_cell(column, y) = (glyph_row >> b) & 1;
      }
    }
  }
}

void compute_logo_layer() {
  for (uint8_t c = 1; c <= logo_columns; ++c) {
    for (uint8_t r = 1; r <= logo_rows; ++r) {
      // Field rows 33..40 are flame rows, where heat is at most 255 - 9 = 246, so a lit cell is at
      // least 9.
      uint8_t heat = FireField[r + logo_sample_row_offset][c + logo_sample_column_offset];
      logo_layer_cell(c, r) = logo_mask_cell(c, r) ? static_cast<uint8_t>(255 - heat) : 0;
    }
  }
}
