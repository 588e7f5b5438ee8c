// Console output through the BIOS video service, at the BIOS cursor of page 0.

#include "console.hpp"

#include "dos/real_mode.hpp"
#include "dos/runtime.hpp"

namespace runtime {

// Every size and colour decision here reads this state. It starts as zeros, and until
// start_console has filled in the window move_cursor ignores every position.
ConsoleState console;

namespace {

constexpr uint16_t bios_data_segment = 0x40;
constexpr uint16_t bios_rows_minus_one = 0x84;

struct Cursor {
  uint8_t column;  // 0-based
  uint8_t row;
};

Cursor read_cursor() {
  uint16_t dx = dos::video_service(0x0300).dx;
  return {static_cast<uint8_t>(dx), static_cast<uint8_t>(dx >> 8)};
}

void place_cursor(Cursor cursor) {
  // DH takes the row and DL the column, both from 0: row 2, column 5 gives 0205h.
  dos::video_service(0x0200, 0, 0, static_cast<uint16_t>(cursor.row << 8 | cursor.column));
}

uint16_t window_corner() {
  // The last cell, row high and column low: an 80 x 25 window gives 184Fh (24, 79).
  return static_cast<uint16_t>((console.rows - 1) << 8 | (console.columns - 1));
}

// Scroll function AH=06h: AL rows (0 clears the window), new rows in the current attribute.
void scroll_window(uint8_t lines) {
  dos::video_service(static_cast<uint16_t>(0x0600 | lines), static_cast<uint16_t>(console.attribute << 8),
                     0, window_corner());
}

// On the bottom row the cursor stays where it is and the contents move up one row instead.
void next_row(Cursor& cursor) {
  if (cursor.row + 1 < console.rows) {
    ++cursor.row;
  } else {
    scroll_window(1);
  }
}

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

void read_window() {
  console.columns = static_cast<uint8_t>(dos::video_service(0x0F00).ax >> 8);
  uint8_t last_row = dos::far_read_byte(bios_data_segment, bios_rows_minus_one);
  // The BIOS byte holds rows minus one, so 49 means 50 rows; a 0 there is taken as 25 rows.
  console.rows = last_row != 0 ? static_cast<uint8_t>(last_row + 1) : 25;
}

}  // namespace

void start_console() {
  uint8_t mode = static_cast<uint8_t>(dos::video_service(0x0F00).ax) & 0x7F;
  if (!is_text_mode(mode)) {
    dos::video_service(0x0003);
  }
  // This has to follow the possible mode set, which changes the size of the screen.
  read_window();
  uint8_t under_cursor = static_cast<uint8_t>(dos::video_service(0x0800).ax >> 8);
  // Bit 7 is dropped, so 87h under the cursor starts the program with 07h.
  console.startup_attribute = under_cursor & 0x7F;
  console.attribute = console.startup_attribute;
}

void put_character(uint8_t character) {
  Cursor cursor = read_cursor();
  switch (character) {
    case 13:
      cursor.column = 0;
      break;
    case 10:
      next_row(cursor);
      break;
    case 8:
      if (cursor.column > 0) {
        --cursor.column;
      }
      break;
    case 7:
      // The teletype call for a bell leaves the cursor alone, so nothing has to be placed
      // afterwards.
      dos::video_service(0x0E07);
      return;
    default:
      // Function 09h draws the character but does not advance the cursor, hence the step and wrap
      // by hand below.
      dos::video_service(static_cast<uint16_t>(0x0900 | character), console.attribute, 1);
      // The wrap happens at once, so filling the last cell of the bottom row already scrolls the
      // window.
      if (++cursor.column >= console.columns) {
        cursor.column = 0;
        next_row(cursor);
      }
      break;
  }
  place_cursor(cursor);
}

void check_break() {
  if (break_requested) {
    end_on_break();
  }
}

}  // namespace runtime

using runtime::console;

void set_text_color(uint8_t color) {
  // Colour 20 becomes 84h; over a current attribute of 17h the result is 94h, with the background
  // kept.
  uint8_t foreground = color <= 15 ? color : static_cast<uint8_t>((color & 15) | 0x80);
  console.attribute = static_cast<uint8_t>((console.attribute & 0x70) | foreground);
}

void move_cursor(uint8_t column, uint8_t row) {
  if (column < 1 || column > console.columns || row < 1 || row > console.rows) {
    return;
  }
  runtime::place_cursor({static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1)});
}

void write_text(Text text) {
  for (uint8_t i = 0; i < text.length; ++i) {
    runtime::put_character(static_cast<uint8_t>(text.chars[i]));
  }
  // Checked once after the loop, so a Ctrl-Break does not cut a text in the middle.
  runtime::check_break();
}

void write_char(uint8_t character) {
  runtime::put_character(character);
  runtime::check_break();
}

void write_line(Text text) {
  for (uint8_t i = 0; i < text.length; ++i) {
    runtime::put_character(static_cast<uint8_t>(text.chars[i]));
  }
  runtime::put_character(13);
  runtime::put_character(10);
  runtime::check_break();
}

void clear_screen() {
  // Scrolling leaves the cursor where it was, so it is sent home separately.
  runtime::scroll_window(0);
  runtime::place_cursor({0, 0});
}

void set_text_mode(uint8_t mode) {
  dos::video_service(runtime::is_text_mode(mode) ? mode : 3);
  runtime::read_window();
  console.attribute = console.startup_attribute;
}
