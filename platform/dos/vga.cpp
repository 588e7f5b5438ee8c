// The nine hardware operations on a real VGA, keyboard controller and BIOS ROM.

#include "vga.hpp"

#include "dos/real_mode.hpp"

namespace {

constexpr uint16_t dac_write_index_port = 0x3C8;
constexpr uint16_t dac_data_port = 0x3C9;
constexpr uint16_t input_status_port = 0x3DA;
constexpr uint8_t vertical_retrace_bit = 0x08;
constexpr uint16_t keyboard_data_port = 0x60;

constexpr uint16_t text_segment = 0xB800;
constexpr uint16_t graphics_segment = 0xA000;
constexpr uint16_t font_segment = 0xF000;
constexpr uint16_t font_offset = 0xFA6E;

bool in_retrace() { return (dos::in_byte(input_status_port) & vertical_retrace_bit) != 0; }

}  // namespace

// Bit 7 would ask the BIOS to keep the old video memory; masking it off makes each mode set clear
// the screen.
void set_video_mode(uint8_t mode) { dos::video_service(mode & 0x7F); }

void set_dac_entry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  // The index goes first; the DAC then takes three data writes in the fixed order red, green,
  // blue.
  dos::out_byte(dac_write_index_port, index);
  dos::out_byte(dac_data_port, red);
  dos::out_byte(dac_data_port, green);
  dos::out_byte(dac_data_port, blue);
}

// A retrace already under way is waited out first, so the return always falls at the beginning of
// one, not somewhere inside it.
void wait_retrace_start() {
  while (in_retrace()) {
  }
  while (!in_retrace()) {
  }
}

// Called during a retrace, this returns when that one ends; otherwise it waits through the next.
void wait_retrace_end() {
  while (!in_retrace()) {
  }
  while (in_retrace()) {
  }
}

// CX = 0100h puts the cursor's start line (1) after its end line (0), which hides it.
void hide_text_cursor() { dos::video_service(0x0100, 0, 0x0100); }

void copy_to_text_memory(const ScreenImage& image) {
  uint32_t source = reinterpret_cast<uint32_t>(image.bytes);
  uint32_t destination = 0;
  uint32_t quads = text_page_bytes / 4;
  asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsl\n\tpopw %%es"
               : "+S"(source), "+D"(destination), "+c"(quads)
               : "r"(text_segment)
               : "memory");
}

void copy_to_graphics_memory(MemoryBlock frame) {
  uint32_t source = 0;
  uint32_t destination = 0;
  uint32_t quads = graphics_page_bytes / 4;
  // DS points at the frame during the copy, so both segments are loaded from registers and
  // restored in reverse order before compiled code touches its variables again.
  asm volatile(
      "pushw %%ds\n\tpushw %%es\n\t"
      "movw %w3, %%es\n\tmovw %w4, %%ds\n\t"
      "rep movsl\n\t"
      "popw %%es\n\tpopw %%ds"
      : "+S"(source), "+D"(destination), "+c"(quads)
      : "r"(graphics_segment), "r"(frame)
      : "memory");
}

ScanCode read_scan_code() { return dos::in_byte(keyboard_data_port); }

uint8_t rom_font_row(uint8_t code, uint8_t row) {
  // Eight bytes a character: code 65, row 2 is 522 bytes into the table, at offset FC78h.
  return dos::far_read_byte(font_segment, font_offset + 8 * code + row);
}
