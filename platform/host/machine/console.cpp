// The console and runtime services over the substitute machine: output at the BIOS cursor in
// the current attribute, keystrokes from the BIOS buffer, delays on the machine's clock, the
// random generator, the one memory request and the ways out.
#include "console.hpp"

#include <stdio.h>
#include <string.h>

#include "host/machine/private/machine.hpp"
#include "host/pc/retrace_timing.hpp"

using host::Machine;
using host::machine;
using host::OperationKind;

// The start of this image (the program, or the libretro core it is linked into), for the
// code location of a runtime error: the linker's name for its ELF header, in both.
extern "C" char __ehdr_start[];

namespace {

// Window edges count from 1 and adapter cells from 0, so `row` without the -1 is the line below.
// Going from top to bottom, each line is read before it is overwritten.
void scroll_window_up(Machine& m) {
  host::Adapter& a = m.adapter;
  for (unsigned row = m.window_top; row < m.window_bottom; ++row) {
    for (unsigned column = m.window_left; column <= m.window_right; ++column) {
      a.character_at(column - 1, row - 1) = a.character_at(column - 1, row);
      a.attribute_at(column - 1, row - 1) = a.attribute_at(column - 1, row);
    }
  }
  for (unsigned column = m.window_left; column <= m.window_right; ++column) {
    // The freed bottom line takes the current attribute, not that of the text that scrolled away.
    a.character_at(column - 1, m.window_bottom - 1) = 0x20;
    a.attribute_at(column - 1, m.window_bottom - 1) = m.attribute;
  }
}

// On the bottom line the row stays as it is and the text moves up instead.
void line_feed(Machine& m, unsigned& row) {
  if (row < m.window_bottom) {
    ++row;
  } else {
    scroll_window_up(m);
  }
}

// Works in screen positions counted from 1, like the window's edges, and stores the cursor back
// counted from 0. It records only the bell; the callers record the text as a whole.
void output(Machine& m, uint8_t character) {
  host::Adapter& a = m.adapter;
  unsigned column = a.cursor_column + 1u;
  unsigned row = a.cursor_row + 1u;
  switch (character) {
    case 13:
      column = m.window_left;
      break;
    case 10:
      line_feed(m, row);
      break;
    case 8:
      // Backspace only moves the cursor: the character under it stays, and the window's left edge
      // stops it.
      if (column > m.window_left) --column;
      break;
    case 7:
      m.record(OperationKind::bell, {});
      break;
    default:
      a.character_at(column - 1, row - 1) = character;
      a.attribute_at(column - 1, row - 1) = m.attribute;
      // Wraps as soon as the last column is filled. In an 80x25 window, a character at column 80
      // of row 25 scrolls at once and leaves the cursor at column 1 of row 25.
      if (++column > m.window_right) {
        column = m.window_left;
        line_feed(m, row);
      }
      break;
  }
  a.cursor_column = static_cast<uint8_t>(column - 1);
  a.cursor_row = static_cast<uint8_t>(row - 1);
}

// A Ctrl-Break is acted on at the next text output, once it is shown, or at read_key.
void act_on_break(Machine& m) {
  // Without a break this returns and the caller goes on. With one, end() throws ProgramEnd, so
  // nothing after the call in the caller runs.
  if (!m.keyboard.break_flag()) return;
  m.keyboard.clear_break_flag();
  m.keyboard.clear_buffer();
  m.extended_scan_held_back = false;
  // Uses output() rather than write_char(), which would come back here.
  for (uint8_t character : {'^', 'C', '\r', '\n'}) output(m, character);
  m.record(OperationKind::break_key, {});
  m.end(255);
}

void output_text(Machine& m, Text text) {
  for (unsigned i = 0; i < text.length; ++i) output(m, static_cast<uint8_t>(text.chars[i]));
}

bool text_mode_number(uint8_t mode) { return mode <= 3 || mode == 7; }

}  // namespace

namespace host {

// Runs after the before_start hook and before the program, so a screen prepared by the hook
// decides the starting attribute.
void start_console(Machine& m) {
  if (!text_mode_number(m.adapter.mode)) m.adapter.set_mode(text_mode_80x25);
  // Takes the colours found under the cursor without the blink bit: 0x87 becomes 0x07.
  m.startup_attribute = m.adapter.attribute_at(m.adapter.cursor_column, m.adapter.cursor_row) & 0x7F;
  m.attribute = m.startup_attribute;
  m.window_left = 1;
  m.window_top = 1;
  m.window_right = text_columns;
  m.window_bottom = text_rows;
}

}  // namespace host

void set_text_color(uint8_t color) {
  Machine& m = machine();
  // Colours above 15 blink: with attribute 0x17, colour 14 gives 0x1E and colour 30 gives 0x9E.
  // The background bits are kept, and an earlier blink bit is dropped.
  uint8_t foreground = color <= 15 ? color : static_cast<uint8_t>((color & 15) | 0x80);
  m.attribute = static_cast<uint8_t>((m.attribute & 0x70) | foreground);
  m.record(OperationKind::color, {color});
}

void move_cursor(uint8_t column, uint8_t row) {
  Machine& m = machine();
  // Recorded before the checks, so a move that is ignored still shows in the trace.
  m.record(OperationKind::cursor, {column, row});
  if (column < 1 || row < 1) return;
  // Positions are relative to the window; one outside it leaves the cursor where it was.
  unsigned x = m.window_left + column - 1u;
  unsigned y = m.window_top + row - 1u;
  if (x > m.window_right || y > m.window_bottom) return;
  m.adapter.cursor_column = static_cast<uint8_t>(x - 1);
  m.adapter.cursor_row = static_cast<uint8_t>(y - 1);
}

void write_text(Text text) {
  Machine& m = machine();
  // Brings the clock up to date first, so retraces already due show the screen without this text.
  m.catch_up();
  output_text(m, text);
  m.record(OperationKind::write, {}, std::string_view(text.chars, text.length));
  act_on_break(m);
}

void write_char(uint8_t character) {
  Machine& m = machine();
  m.catch_up();
  output(m, character);
  m.record(OperationKind::write_char, {character});
  act_on_break(m);
}

void write_line(Text text) {
  Machine& m = machine();
  m.catch_up();
  output_text(m, text);
  output(m, '\r');
  output(m, '\n');
  // The recorded text leaves out the line end; the operation's kind implies it.
  m.record(OperationKind::write_line, {}, std::string_view(text.chars, text.length));
  act_on_break(m);
}

void clear_screen() {
  Machine& m = machine();
  for (unsigned row = m.window_top; row <= m.window_bottom; ++row) {
    for (unsigned column = m.window_left; column <= m.window_right; ++column) {
      m.adapter.character_at(column - 1, row - 1) = 0x20;
      m.adapter.attribute_at(column - 1, row - 1) = m.attribute;
    }
  }
  m.adapter.cursor_column = static_cast<uint8_t>(m.window_left - 1);
  m.adapter.cursor_row = static_cast<uint8_t>(m.window_top - 1);
  m.record(OperationKind::clear, {});
}

void set_text_mode(uint8_t mode) {
  Machine& m = machine();
  m.catch_up();
  // A mode other than 0 to 3 or 7 falls back to 80x25, and the mode actually set is what gets
  // recorded.
  uint8_t chosen = text_mode_number(mode) ? mode : text_mode_80x25;
  m.adapter.set_mode(chosen);
  m.window_left = 1;
  m.window_top = 1;
  m.window_right = text_columns;
  m.window_bottom = text_rows;
  m.attribute = m.startup_attribute;
  m.record(OperationKind::text_mode, {chosen});
  // Recorded first, so the operation carries the time at which the mode set began, not when it
  // finished.
  m.advance_to(m.now() + host::mode_set_ns);
}

bool key_pending() {
  Machine& m = machine();
  m.catch_up();
  m.keep_pace();
  auto pending = [&m] { return m.extended_scan_held_back || !m.keyboard.buffer_empty(); };
  // A second "no" in a row means the program is polling. Idling to the next event moves time on;
  // on virtual time such a loop would otherwise never see a key arrive.
  if (!pending() && m.repeats_last(OperationKind::key_pending, 0)) m.idle();
  bool answer = pending();
  m.record(OperationKind::key_pending, {answer});
  return answer;
}

uint8_t read_key() {
  Machine& m = machine();
  m.catch_up();
  m.keep_pace();
  for (;;) {
    // Checked on every pass, so a break that comes in during idle() ends the wait.
    act_on_break(m);
    if (m.extended_scan_held_back) {
      m.extended_scan_held_back = false;
      m.record(OperationKind::read_key, {m.held_back_scan});
      return m.held_back_scan;
    }
    if (!m.keyboard.buffer_empty()) {
      uint16_t keystroke = m.keyboard.take_keystroke();
      uint8_t character = static_cast<uint8_t>(keystroke & 0xFF);
      if (character == 0) {
        // A key without a character takes two calls: keystroke 0x4800 gives 0 now and 0x48 on the
        // next call.
        m.extended_scan_held_back = true;
        m.held_back_scan = static_cast<uint8_t>(keystroke >> 8);
      }
      act_on_break(m);
      m.record(OperationKind::read_key, {character});
      return character;
    }
    m.idle();
  }
}

void delay_ms(uint16_t milliseconds) {
  Machine& m = machine();
  m.catch_up();
  // The ull factor keeps the product in 64 bits: 65535 ms is 65,535,000,000 ns.
  m.advance_to(m.now() + milliseconds * 1'000'000ull);
  m.record(OperationKind::delay, {milliseconds});
}

void seed_random_from_clock() {
  Machine& m = machine();
  host::TimeOfDay t = m.time_of_day();
  // At 13:30:05.25 the seed is 0x05190D1E: second, hundredths, hour and minute, one byte each. A
  // fixed start time on virtual time therefore repeats the same seed.
  m.seed = (static_cast<uint32_t>(t.second) * 256 + t.hundredths) * 65536u + t.hour * 256u + t.minute;
  m.record(OperationKind::seed, {m.seed});
}

uint16_t random_below(uint16_t range) {
  Machine& m = machine();
  // Wraps modulo 2^32 by unsigned arithmetic.
  m.seed = m.seed * 134775813u + 1u;
  // Scales the seed to 0..range-1 by taking the product's high half: seed 0x80000000 with range 10
  // gives 5. Range 0 gives 0, though the seed still moves on.
  uint16_t value = static_cast<uint16_t>((static_cast<uint64_t>(m.seed) * range) >> 32);
  m.record(OperationKind::random, {range, value});
  return value;
}

MemoryBlock request_memory(uint16_t bytes) {
  Machine& m = machine();
  if (m.memory_used + bytes > m.options().memory_available) {
    // The failing code location as segment:offset of the caller within this image. Code
    // compiled to WebAssembly has no address a program can see: it reports 0000:0000.
#if defined(__wasm__)
    uintptr_t location = 0;
#else
    // Must be taken in this function itself: inside a helper it would name this function, not the
    // program's call. An offset of 0x12345 prints as 0001:2345.
    uintptr_t location = reinterpret_cast<uintptr_t>(__builtin_return_address(0)) -
                         reinterpret_cast<uintptr_t>(__ehdr_start);
#endif
    char text[48];
    snprintf(text, sizeof text, "Runtime error 203 at %04X:%04X.\r\n", static_cast<unsigned>((location >> 16) & 0xFFFF),
             static_cast<unsigned>(location & 0xFFFF));
    m.dos_output += text;
    m.record(OperationKind::runtime_error, {203, bytes});
    // Throws, so a refused request never reaches the allocation below.
    m.end(203);
  }
  m.memory_used += bytes;
  // DOS hands out memory as it was left: a fixed pattern, never zeros, so a program that
  // forgets to clear its block shows it.
  auto block = std::make_unique<uint8_t[]>(bytes);
  memset(block.get(), 0xA5, bytes);
  // The machine owns the block until the run is over. Growing the list moves only the owning
  // pointers, so addresses given out earlier stay valid.
  m.blocks.push_back(std::move(block));
  m.record(OperationKind::memory, {bytes});
  return m.blocks.back().get();
}

void exit_program(uint8_t code) {
  Machine& m = machine();
  m.catch_up();
  // Leaves by the ProgramEnd exception that run_program() catches, so control never returns to the
  // caller.
  m.end(code);
}
