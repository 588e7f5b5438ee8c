/*
 * Runs short programs on a simulated PC to pin down what the text console writes into cells,
 * attributes and cursor, and what its key reads return. Some cases look at the machine while the
 * program runs, others at the adapter left in host::last_adapter() afterwards. Programs count
 * columns and rows from 1 and the adapter counts from 0, so move_cursor(79, 5) is column 78, row 4
 * in the checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "console.hpp"
#include "host/machine/private/machine.hpp"
#include "run_helpers.hpp"
#include "vga.hpp"

namespace {

using host::machine;
using host_test::at;
using host_test::ms;

std::string row_text(const host::Adapter& a, unsigned row, unsigned from, unsigned count) {
  std::string text;
  for (unsigned column = from; column < from + count; ++column) text += static_cast<char>(a.character_at(column, row));
  return text;
}

TEST(Console, StartUpTakesTheAttributeUnderTheCursorWithoutBlink) {
  host::RunOptions options;
  // Set before the start because that is when the console picks up its attribute: 0x9E without the
  // blink bit 0x80 is 0x1E.
  options.before_start = [](host::Adapter& a) {
    a.cursor_column = 3;
    a.cursor_row = 2;
    a.attribute_at(3, 2) = 0x9E;
  };
  host::run_program([] { write_char('x'); }, options);
  EXPECT_EQ(host::last_adapter().attribute_at(3, 2), 0x1E);
}

TEST(Console, ControlCodesAndWrapping) {
  // The adapter's column goes 3, 1 after two backspaces, 2 after X, 0 after the carriage return, 1
  // after Y. The line feed keeps that 1, so Z lands in column 1 of row 1.
  host_test::run([] {
    write_text("abc");
    write_char(8);
    write_char(8);
    write_char('X');       // over the b
    write_char(13);
    write_char('Y');       // over the a
    write_char(10);        // one row down, same column
    write_char('Z');
    write_char(7);         // the bell draws nothing
    move_cursor(79, 5);
    write_text("12");      // 1 in column 79, 2 in column 80, then column 1 of row 6
    write_char('3');
    move_cursor(1, 7);
    write_char(8);         // not past column 1
    write_char('W');
  });
  const host::Adapter& a = host::last_adapter();
  EXPECT_EQ(row_text(a, 0, 0, 3), "YXc");
  EXPECT_EQ(a.character_at(1, 1), 'Z');
  EXPECT_EQ(a.character_at(2, 1), ' ');
  EXPECT_EQ(row_text(a, 4, 78, 2), "12");
  EXPECT_EQ(a.character_at(0, 5), '3');
  EXPECT_EQ(a.character_at(0, 6), 'W');
}

TEST(Console, MovingBelowTheLastRowScrollsInTheCurrentAttribute) {
  host_test::run([] {
    write_text("top");
    set_text_color(0x1E);  // above 15: colour 14 with blink
    move_cursor(1, 25);
    write_text("last");
    write_line("");        // line feed on row 25 scrolls
  });
  const host::Adapter& a = host::last_adapter();
  EXPECT_EQ(row_text(a, 0, 0, 3), "   ") << "row 1 scrolled away";
  EXPECT_EQ(row_text(a, 23, 0, 4), "last");
  EXPECT_EQ(a.attribute_at(0, 23), 0x8E);
  EXPECT_EQ(a.character_at(0, 24), ' ');
  EXPECT_EQ(a.attribute_at(0, 24), 0x8E) << "the new row is blank in the current attribute";
  EXPECT_EQ(a.cursor_row, 24);
  EXPECT_EQ(a.cursor_column, 0);
}

TEST(Console, TextColourKeepsTheBackground) {
  // Bits 4 to 6 of the start attribute stay, the low four come from the colour, and any colour
  // above 15 sets blink. So 0x17 with 16 gives 0x10 + 0 + 0x80 = 0x90, and 0x97 with 0x2C first
  // loses its start-up blink, then gives 0x10 + 0x0C + 0x80 = 0x9C.
  struct Case {
    uint8_t start, colour, attribute;
  } cases[] = {{0x17, 4, 0x14}, {0x17, 15, 0x1F}, {0x17, 16, 0x90}, {0x97, 0x2C, 0x9C}, {0x07, 255, 0x8F}};
  for (const Case& c : cases) {
    host::RunOptions options;
    options.before_start = [&](host::Adapter& a) { a.attribute_at(0, 0) = c.start; };
    host::run_program([&] {
      set_text_color(c.colour);
      EXPECT_EQ(machine().attribute, c.attribute) << int(c.start) << " " << int(c.colour);
    }, options);
  }
}

TEST(Console, CursorOutsideTheWindowIsIgnoredAndClearScreenHomes) {
  host_test::run([] {
    move_cursor(10, 10);
    // A refused move changes neither coordinate, even when the other one is in range, so the 9, 9
    // of the first call stays.
    move_cursor(81, 1);
    move_cursor(1, 26);
    move_cursor(0, 3);
    EXPECT_EQ(machine().adapter.cursor_column, 9);
    EXPECT_EQ(machine().adapter.cursor_row, 9);
    set_text_color(14);
    clear_screen();
    EXPECT_EQ(machine().adapter.cursor_column, 0);
    EXPECT_EQ(machine().adapter.attribute_at(79, 24), 0x0E);
  });
}

TEST(Console, TextModeRestoresTheStartUpAttributeButHardwareModeSetDoesNot) {
  host_test::run([] {
    set_text_color(1);
    // The hardware mode set leaves the console's own attribute alone; set_text_mode below puts
    // back the 0x07 found at the start.
    set_video_mode(0x03);
    EXPECT_EQ(machine().attribute, 0x01);
    set_text_mode(0x55);  // not a text mode: 3
    EXPECT_EQ(machine().adapter.mode, 0x03);
    EXPECT_EQ(machine().attribute, 0x07);
  });
}

TEST(Console, AfterHidingTheCursorOutputStillMovesIt) {
  host_test::run([] {
    hide_text_cursor();
    write_text("hello");
    EXPECT_FALSE(machine().adapter.cursor_shown());
    EXPECT_EQ(machine().adapter.cursor_column, 5);
    set_video_mode(0x03);
    EXPECT_TRUE(machine().adapter.cursor_shown());
  });
}

TEST(Console, ReadKeyGivesExtendedKeysAsZeroThenTheScanCode) {
  std::vector<int> keys;
  host_test::run([&] {
    EXPECT_FALSE(key_pending());
    // Three keys take five reads, since F1 and the up arrow give two values each; the look
    // afterwards shows no half of a key left behind.
    for (int i = 0; i < 5; ++i) keys.push_back(read_key());
    EXPECT_FALSE(key_pending());
  }, {at(100 * ms, {0x3B, false}, true), at(150 * ms, {0x3B, false}, false),   // F1
      at(200 * ms, {0x1E, false}, true), at(250 * ms, {0x1E, false}, false),   // a
      at(300 * ms, {0x48, true}, true), at(350 * ms, {0x48, true}, false)});  // up arrow
  EXPECT_EQ(keys, (std::vector<int>{0, 0x3B, 'a', 0, 0x48}));
}

TEST(Console, KeyPendingTakesNothingAndReadKeyWaits) {
  host_test::run([] {
    delay_ms(200);
    EXPECT_TRUE(key_pending());
    EXPECT_TRUE(key_pending());
    EXPECT_EQ(read_key(), 'a');
    // The clock is at 200 ms here and b goes down at 400 ms, so the read has to wait out the
    // difference.
    uint64_t before = machine().now();
    EXPECT_EQ(read_key(), 'b');
    EXPECT_GE(machine().now(), before + 200 * ms);
  }, {at(100 * ms, {0x1E, false}, true), at(120 * ms, {0x1E, false}, false),
      at(400 * ms, {0x30, false}, true), at(420 * ms, {0x30, false}, false)});
}

}  // namespace
