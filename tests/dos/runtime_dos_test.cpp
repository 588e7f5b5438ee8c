// The runtime's ways out in DOSBox: Ctrl-Break (exit code 255, "^C", the INT 1Bh vector
// put back; acted on before a held-back scan code), a memory request DOS cannot meet
// (error 203), and the console services driven through their edge cases by CONCHECK.COM.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

#include "cycle_keys.hpp"
#include "dosbox_session.hpp"
#include "fade_screen.hpp"
#include "fire_keys.hpp"
#include "fire_screen.hpp"

using namespace std::chrono_literals;

namespace {

// Screenshots until one passes `shows`; whether one did.
template <typename Shows>
bool screen_comes(DosboxSession& dosbox, Shows shows, std::chrono::milliseconds limit = 20s) {
  std::vector<Screenshot> shots = dosbox.screenshots_until([&](const Screenshot& shot) { return shows(shot.picture); }, limit);
  return !shots.empty() && shows(shots.back().picture);
}

// DOSBox's keyboard interrupt leaves Ctrl-Break out; BRKKEY.COM adds it as a PC BIOS has it.
// Ctrl goes down a moment before Pause, as a hand plays the chord.
void ctrl_break(DosboxSession& dosbox) {
  dosbox.key_down("ctrl");
  std::this_thread::sleep_for(300ms);
  dosbox.key("Pause");
  dosbox.key_up("ctrl");
}

TEST(DosRuntime, CtrlBreakInTheFadeIntroEndsAtTheNextMessageWithCode255) {
  DosboxSession dosbox({.before = {"BRKKEY.COM"}, .program = "programs/dos/LUMORA.COM"});
  ASSERT_TRUE(dosbox.started());
  // Sent while the picture is up, in the first fade-out: before the program, the break
  // would be the shell's.
  std::optional<ScreenDump> fonts = dosbox.wait_for_dump_before();
  ASSERT_TRUE(fonts);
  const std::vector<uint8_t> image = fade_picture("lumora");
  ASSERT_TRUE(screen_comes(dosbox, [&](const Picture& shot) { return shows_picture(shot, *fonts, image); }))
      << "the picture never showed";
  ctrl_break(dosbox);
  ASSERT_EQ(dosbox.exit_code(30s), 255);
  std::optional<ScreenDump> before = dosbox.dump_before();
  std::optional<ScreenDump> after = dosbox.dump_after();
  ASSERT_TRUE(before && after);
  // The message line is written, then the break shows on the line after it.
  EXPECT_EQ(after->text(0, 0, 15), "nOW yOU sEE mE!");
  EXPECT_EQ(after->text(0, 1, 3), "^C ");
  EXPECT_EQ(after->cursor_row, 2);
  EXPECT_EQ(after->cursor_column, 0);
  EXPECT_EQ(after->break_vector, before->break_vector);
}

TEST(DosRuntime, CtrlBreakInTheFireIntroStopsAfterTheFirstCreditLine) {
  DosboxSession dosbox({.before = {"BRKKEY.COM"}, .program = "programs/dos/ZENDOK.COM", .cycles = 1000});
  ASSERT_TRUE(dosbox.started());
  // Shift let go ends the start-up wait in mode 0x13; Ctrl then goes down in the frame loop,
  // held until the loop has seen it, and Pause comes while the last frame stays up.
  ASSERT_TRUE(screen_comes(dosbox, graphics_shot)) << "mode 0x13 never showed";
  dosbox.key("shift");
  FireFrames frames;
  dosbox.screenshots_until(
      [&](const Screenshot& shot) {
        frames.see(shot);
        return frames.pictures() >= 3;
      },
      20s);
  ASSERT_GE(frames.pictures(), 3) << "the fire never showed";
  ASSERT_TRUE(press_until_seen(dosbox, "ctrl", frames, 20s, [&] { dosbox.key("Pause"); }))
      << "the fire never stood still for Ctrl";
  ASSERT_EQ(dosbox.exit_code(30s), 255);
  std::optional<ScreenDump> before = dosbox.dump_before();
  std::optional<ScreenDump> after = dosbox.dump_after();
  ASSERT_TRUE(before && after);
  EXPECT_EQ(after->text(18, 0, 42), "... zendok intro by vortalis of zendok ...");
  EXPECT_EQ(after->text(0, 1, 3), "^C ");
  EXPECT_EQ(after->text(0, 2, 80), std::string(80, ' '));
  EXPECT_EQ(after->break_vector, before->break_vector);
}

// A Ctrl-Break while the scan code of an extended key is held back: read_key acts on the
// break first, as on the host.
TEST(DosRuntime, CtrlBreakComesBeforeAHeldBackScanCode) {
  DosboxSession dosbox({.before = {"BRKKEY.COM"}, .program = "tests/dos/programs/HELDBRK.COM"});
  ASSERT_TRUE(dosbox.started());
  std::optional<ScreenDump> fonts = dosbox.wait_for_dump_before();
  ASSERT_TRUE(fonts);
  dosbox.key("F1");
  std::vector<Screenshot> shots = dosbox.screenshots_until(
      [&](const Screenshot& shot) { return read_text(shot.picture, fonts->font16, 0, 0, 4) == "read"; }, 15s);
  ASSERT_FALSE(shots.empty());
  ASSERT_EQ(read_text(shots.back().picture, fonts->font16, 0, 0, 4), "read") << "F1 was not read";
  ctrl_break(dosbox);
  ASSERT_EQ(dosbox.exit_code(30s), 255);
  std::optional<ScreenDump> after = dosbox.dump_after();
  ASSERT_TRUE(after);
  // "^C" follows at the cursor; " held back" would have come first.
  EXPECT_EQ(after->text(0, 0, 16), "read^C          ");
}

TEST(DosRuntime, FailedMemoryRequestEndsWithRuntimeError203) {
  DosboxSession dosbox({.program = "tests/dos/programs/MEMFAIL.COM"});
  ASSERT_TRUE(dosbox.started());
  ASSERT_EQ(dosbox.exit_code(30s), 203);
  std::optional<ScreenDump> before = dosbox.dump_before();
  std::optional<ScreenDump> after = dosbox.dump_after();
  ASSERT_TRUE(before && after);
  const std::regex message(R"(Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\. *)");
  int found = 0;
  for (int row = 0; row < 25; ++row) found += std::regex_match(after->text(0, row, 80), message);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(after->break_vector, before->break_vector);
}

std::string hex(uint32_t value, int digits) {
  std::ostringstream text;
  text << std::uppercase << std::hex;
  text.width(digits);
  text.fill('0');
  text << value;
  return text.str();
}

TEST(DosRuntime, ConsoleServicesOnTheRealBios) {
  DosboxSession dosbox({.program = "tests/dos/programs/CONCHECK.COM"});
  ASSERT_TRUE(dosbox.started());
  // Typed once the program waits for them, after the rows it writes first.
  std::optional<ScreenDump> fonts = dosbox.wait_for_dump_before();
  ASSERT_TRUE(fonts);
  ASSERT_TRUE(screen_comes(dosbox, [&](const Picture& shot) { return read_text(shot, fonts->font16, 0, 7, 5) == "keys:"; }))
      << "the program never asked for its keys";
  for (const char* key : test_support::typed_keys().xdotool) dosbox.key(key);
  ASSERT_EQ(dosbox.exit_code(30s), 0);
  std::optional<ScreenDump> screen = dosbox.dump_after();
  ASSERT_TRUE(screen);

  struct Cell {
    int column;
    int row;
    char character;
    uint8_t attribute;
  };
  const Cell cells[] = {
      {0, 23, 'S', 0x02},  {0, 24, ' ', 0x0C},  // scrolled up one row; the new row in the current attribute
      {77, 0, 'w', 0x07},  {79, 0, 'a', 0x07},  {0, 1, 'p', 0x07},  // wrap after the last column
      {0, 2, 'Z', 0x07},   {1, 2, 'X', 0x07},   {2, 2, 'c', 0x07},  // backspace, carriage return
      {1, 3, 'L', 0x07},   {2, 3, 'M', 0x07},   {0, 3, ' ', 0x02},  // line feed keeps the column; bell draws nothing
      {0, 4, 'B', 0x07},                                            // backspace stops at column 1
      {0, 5, 'y', 0x0E},   {1, 5, 'b', 0x8C},   {2, 5, 'i', 0x8C},  // colour above 15 blinks; bad positions ignored
  };
  for (const Cell& cell : cells) {
    EXPECT_EQ(screen->character(cell.column, cell.row), cell.character) << cell.column << "," << cell.row;
    EXPECT_EQ(screen->attribute(cell.column, cell.row), cell.attribute) << cell.column << "," << cell.row;
  }
  // The key was pending before it was read; an extended key reads as 0, then its scan
  // code, as on the host: the enhanced keyboard's F11, grey arrows and Ctrl+Up too.
  std::string keys = "keys:P";
  for (int code : test_support::typed_keys().read_key) {
    keys += ' ';
    keys += hex(static_cast<uint32_t>(code), 2);
  }
  EXPECT_EQ(screen->text(0, 7, static_cast<int>(keys.size())), keys);

  // delay_ms(2000): 36.4 BIOS ticks of 54.9 ms.
  uint32_t ticks = std::stoul(screen->text(0, 8, 4), nullptr, 16);
  EXPECT_GE(ticks, 36u);
  EXPECT_LE(ticks, 37u);

  // The seed from the time of day, and the generator's draws from it.
  std::string row = screen->text(0, 9, 80);
  uint32_t time = std::stoul(row.substr(0, 8), nullptr, 16);  // CX:DX = hour, minute : second, hundredths
  uint32_t seed = (time & 0xFFFF) << 16 | time >> 16;
  std::string expected = hex(time, 8);
  for (uint32_t range : {1000u, 2u, 65535u, 0u, 1u}) {
    seed = seed * 134775813u + 1;
    expected += ' ';
    expected += hex(static_cast<uint32_t>((static_cast<uint64_t>(seed) * range) >> 32), 4);
  }
  EXPECT_EQ(row.substr(0, expected.size()), expected);
}

}  // namespace
