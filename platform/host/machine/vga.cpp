// The nine hardware operations on the substitute adapter, keyboard port and ROM font.
#include "vga.hpp"

#include <string.h>

#include "host/machine/private/machine.hpp"
#include "host/pc/retrace_timing.hpp"
#include "host/scan_out/fonts/fonts.hpp"

using host::machine;
using host::OperationKind;

void set_video_mode(uint8_t mode) {
  host::Machine& m = machine();
  // Retraces that fell due during the program's own work are handled first, while the adapter
  // still holds the old mode.
  m.catch_up();
  m.adapter.set_mode(mode);
  m.record(OperationKind::mode, {mode});
  // The new mode is already set, so retraces within this span show it.
  m.advance_to(m.now() + host::mode_set_ns);
}

void set_dac_entry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  host::Machine& m = machine();
  m.catch_up();
  // Only the low six bits of a component count: 63 stays 63, 64 becomes 0.
  m.adapter.dac[index] = {static_cast<uint8_t>(red & 63), static_cast<uint8_t>(green & 63),
                          static_cast<uint8_t>(blue & 63)};
  m.record(OperationKind::dac, {index, red & 63, green & 63, blue & 63});
}

// Each "read again" of port 3DAh waits for the moment bit 3 can next change.
void wait_retrace_start() {
  host::Machine& m = machine();
  // A call made inside a retrace lets that one end first, so it returns at the start of the
  // following one.
  m.catch_up();
  while (host::in_retrace(m.now())) m.advance_to(host::retrace_end_ns(m.retraces()));
  while (!host::in_retrace(m.now())) m.advance_to(host::retrace_start_ns(m.retraces() + 1));
  m.record(OperationKind::retrace_start, {});
}

void wait_retrace_end() {
  host::Machine& m = machine();
  // Outside a retrace this waits for the next one to begin, then for its end; inside one, only for
  // the remainder.
  m.catch_up();
  while (!host::in_retrace(m.now())) m.advance_to(host::retrace_start_ns(m.retraces() + 1));
  while (host::in_retrace(m.now())) m.advance_to(host::retrace_end_ns(m.retraces()));
  m.record(OperationKind::retrace_end, {});
}

void hide_text_cursor() {
  host::Machine& m = machine();
  // A start row past the end row leaves no cursor to draw. set_mode restores the default shape, so
  // hiding must come after it.
  m.adapter.cursor_start = 1;
  m.adapter.cursor_end = 0;
  m.record(OperationKind::cursor_shape, {1, 0});
}

void copy_to_text_memory(const ScreenImage& image) {
  host::Machine& m = machine();
  m.catch_up();
  memcpy(m.adapter.text_page, image.bytes, sizeof image.bytes);
  m.record(OperationKind::text_copy, {});
}

void copy_to_graphics_memory(MemoryBlock frame) {
  host::Machine& m = machine();
  m.catch_up();
  // The length is fixed, so the block must hold at least graphics_page_bytes.
  memcpy(m.adapter.graphics_page, frame, graphics_page_bytes);
  m.record(OperationKind::graphics_copy, {});
}

ScanCode read_scan_code() {
  host::Machine& m = machine();
  m.catch_up();
  m.keep_pace();
  // A program polling the port sees nothing new until the next key byte or retrace.
  if (m.repeats_last(OperationKind::port60, m.keyboard.port())) m.idle();
  // Read afresh, because idling may have brought in a key event.
  ScanCode code = m.keyboard.port();
  m.keyboard.looked(m.now());
  // The code recorded here is what repeats_last compares at the next poll.
  m.record(OperationKind::port60, {code});
  return code;
}

uint8_t rom_font_row(uint8_t code, uint8_t row) {
  host::Machine& m = machine();
  // Both indexes wrap: code 0xC1 reads glyph 0x41, row 9 reads row 1. The trace keeps the
  // unwrapped values.
  uint8_t bits = host::rom_font[code & 0x7F][row & 7];
  m.record(OperationKind::font, {code, row, bits});
  return bits;
}
