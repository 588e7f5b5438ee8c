// The hardware operations as a program sees them: each case runs a short program on the
// headless machine and looks at what it leaves, the adapter and the picture it scans out.
// The retrace waits have their own timing tests.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console.hpp"
#include "host/machine/private/machine.hpp"
#include "host/pc/keys.hpp"
#include "host/scan_out/fonts/fonts.hpp"
#include "host/scan_out/scan_out.hpp"
#include "run_helpers.hpp"
#include "vga.hpp"

namespace {

using host::Adapter;
using host::RgbPicture;
using host_test::at;
using host_test::ms;

// What a program leaves behind: the adapter, its picture at retrace 0 (cursor in its drawn
// half), and the values the operations returned to it.
struct Seen {
  // References to objects that the test body or the host owns, so a Seen is good only while the
  // check runs.
  const Adapter& adapter;
  const RgbPicture& picture;
  const std::vector<unsigned>& returned;

  // Pixels lie row after row with no range check: x must be below the width and y below the
  // height.
  uint32_t pixel(unsigned x, unsigned y) const { return picture.pixels[y * picture.width + x]; }
  // A pixel in the middle of a text cell, clear of the cursor's scan lines.
  uint32_t cell_middle(unsigned column, unsigned row) const { return pixel(column * 9 + 4, row * 16 + 7); }
};

// The program runs first and may only record values; the check runs after the machine has stopped
// and does the comparing. The keys are pressed at their scripted times during the run, and most
// cases need none.
struct Case {
  const char* name;
  std::vector<host::ScriptedKey> keys;
  std::function<void(std::vector<unsigned>& returned)> program;
  std::function<void(const Seen&)> check;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

bool same(DacColor a, DacColor b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// The DAC entry each text colour goes through after a text mode set. Colours 0 to 7 use the entry
// of their own number except 6, which uses 20; colours 8 to 15 use 56 to 63.
constexpr uint8_t default_routes[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Every text colour as a full block in its own cell of row 0, on background 0.
ScreenImage colour_blocks() {
  ScreenImage image;
  // A cell is two bytes, character then attribute, hence half as many cells as bytes.
  for (unsigned cell = 0; cell < text_page_bytes / 2; ++cell) {
    image.bytes[2 * cell] = 0x20;
    image.bytes[2 * cell + 1] = 0x07;
  }
  for (unsigned colour = 0; colour < 16; ++colour) {
    // A full block covers its whole cell, so a pixel in the middle has the text colour and not the
    // background.
    image.bytes[2 * colour] = 0xDB;
    image.bytes[2 * colour + 1] = static_cast<uint8_t>(colour);
  }
  return image;
}

// A page with no blank cell in it, and a known first and last cell.
ScreenImage busy_text_page() {
  ScreenImage image;
  // The bytes run from 0x21 to 0x7B and start over, so none is a blank's 0x20 and no attribute has
  // the blink bit 0x80. A cell that a copy or a mode set missed therefore stands out.
  for (unsigned i = 0; i < text_page_bytes; ++i) image.bytes[i] = static_cast<uint8_t>(0x21 + i % 0x5B);
  image.bytes[0] = 'A';
  image.bytes[1] = 0x1E;
  image.bytes[text_page_bytes - 2] = 0xDB;
  image.bytes[text_page_bytes - 1] = 0x4C;  // light red on red
  return image;
}

// The programs' frame; too big for their stacks.
uint8_t frame[graphics_page_bytes];

const Case cases[] = {
    {"DacKeepsTheLowSixBitsOfEachComponent",
     {},
     [](std::vector<unsigned>&) {
       // The mode set has to come first: it reloads entries 0 to 63 and would undo the write to
       // entry 0.
       set_video_mode(text_mode_80x25);
       set_dac_entry(0, 0xFF, 0x40, 0x9A);
       set_dac_entry(200, 0xC5, 0x3F, 0x80);
     },
     [](const Seen& seen) {
       // Masking with 0x3F turns 0xFF into 63, 0x40 into 0 and 0x9A into 0x1A; below, 0xC5 becomes
       // 5 and 0x80 becomes 0.
       EXPECT_TRUE(same(seen.adapter.dac[0], {63, 0, 0x1A}));
       EXPECT_TRUE(same(seen.adapter.dac[200], {5, 63, 0}));
       EXPECT_EQ(seen.cell_middle(40, 12), host::rgb_of({63, 0, 0x1A})) << "every blank shows entry 0";
     }},

    {"TextColoursShowTheirRoutedEntries",
     {},
     [](std::vector<unsigned>&) {
       set_video_mode(text_mode_80x25);
       hide_text_cursor();
       ScreenImage image = colour_blocks();
       copy_to_text_memory(image);
       // Every entry a colour of its own, so a wrong route shows as a wrong pixel.
       for (unsigned entry = 0; entry < 64; ++entry)
         set_dac_entry(static_cast<uint8_t>(entry), static_cast<uint8_t>(entry), static_cast<uint8_t>(63 - entry), 9);
     },
     [](const Seen& seen) {
       for (unsigned colour = 0; colour < 16; ++colour) {
         uint8_t entry = default_routes[colour];
         // Red and green both depend on the entry number: colour 6 goes to entry 20 and must show
         // {20, 43, 9}.
         EXPECT_EQ(seen.cell_middle(colour, 0), host::rgb_of({entry, static_cast<uint8_t>(63 - entry), 9}))
             << "text colour " << colour << " shows entry " << int(entry);
       }
     }},

    {"TextModeSetBlanksTheScreenAndBringsTheDefaultsBack",
     {},
     [](std::vector<unsigned>&) {
       // From here to the last mode set the program spoils what that call should restore: page,
       // colours, routes, cursor place and cursor shape. The last call sets the mode already in
       // force, so the reset must not depend on a change of mode.
       set_video_mode(graphics_mode_320x200);
       set_video_mode(text_mode_80x25);
       ScreenImage image = busy_text_page();
       copy_to_text_memory(image);
       for (unsigned entry = 0; entry < 64; ++entry) set_dac_entry(static_cast<uint8_t>(entry), 63, 0, 63);
       // A marker outside the 64 entries that a text mode set reloads; it has to survive.
       set_dac_entry(100, 1, 2, 3);
       // Written straight into the adapter: colour 6 now goes to entry 6 instead of 20, which the
       // check on the routes would notice.
       host::machine().adapter.attribute_palette[6] = 6;
       move_cursor(30, 10);
       hide_text_cursor();
       set_video_mode(text_mode_80x25);
     },
     [](const Seen& seen) {
       const Adapter& a = seen.adapter;
       EXPECT_EQ(a.mode, text_mode_80x25);
       for (unsigned cell = 0; cell < text_page_bytes / 2; ++cell) {
         ASSERT_EQ(a.text_page[2 * cell], 0x20) << "cell " << cell;
         ASSERT_EQ(a.text_page[2 * cell + 1], 0x07) << "cell " << cell;
       }
       EXPECT_EQ(a.cursor_column, 0);
       EXPECT_EQ(a.cursor_row, 0);
       EXPECT_TRUE(a.cursor_shown());
       for (unsigned entry = 0; entry < 64; ++entry)
         EXPECT_TRUE(same(a.dac[entry], host::ega_default_colour(static_cast<uint8_t>(entry)))) << "entry " << entry;
       EXPECT_TRUE(same(a.dac[100], {1, 2, 3})) << "entries above 63 keep their colour";
       for (unsigned colour = 0; colour < 16; ++colour) EXPECT_EQ(a.attribute_palette[colour], default_routes[colour]);
       ASSERT_EQ(seen.picture.width, host::text_picture_width);
       // Column 4 is inside the first cell. Light grey is 42 of 63 in each component, which scales
       // to 170, or 0xAA. The scan line above must be black, so the cursor starts exactly where
       // the default says.
       EXPECT_EQ(seen.pixel(4, host::default_cursor_start), 0xAAAAAAu) << "the cursor in light grey, top left";
       EXPECT_EQ(seen.pixel(4, host::default_cursor_start - 1), 0u);
       EXPECT_EQ(seen.cell_middle(30, 10), 0u) << "a black screen of blanks";
     }},

    {"GraphicsModeSetClearsThePageToBlack",
     {},
     [](std::vector<unsigned>&) {
       set_video_mode(graphics_mode_320x200);
       // Both the page and entry 0 are spoiled, because either one left over would light the
       // picture: pixels of 7 in grey, or a cleared page in white.
       memset(frame, 7, sizeof frame);
       copy_to_graphics_memory(frame);
       set_dac_entry(0, 63, 63, 63);
       set_video_mode(graphics_mode_320x200);
     },
     [](const Seen& seen) {
       EXPECT_TRUE(seen.adapter.graphics());
       EXPECT_TRUE(same(seen.adapter.dac[0], {0, 0, 0}));
       ASSERT_EQ(seen.picture.width, graphics_width);
       ASSERT_EQ(seen.picture.height, graphics_height);
       size_t lit = 0;
       // Adds 1 for each pixel that is not black, so a failure is reported once with a count and
       // not once per pixel.
       for (uint32_t pixel : seen.picture.pixels) lit += pixel != 0;
       EXPECT_EQ(lit, 0u);
     }},

    {"HiddenCursorIsNotDrawnAndKeepsItsPlace",
     {},
     [](std::vector<unsigned>&) {
       set_video_mode(text_mode_80x25);
       move_cursor(5, 3);
       hide_text_cursor();
     },
     [](const Seen& seen) {
       // A start line below the end line leaves the cursor no scan lines to draw, while its
       // position stays as move_cursor(5, 3) set it, 4 and 2 from zero.
       EXPECT_EQ(seen.adapter.cursor_start, 1);
       EXPECT_EQ(seen.adapter.cursor_end, 0);
       EXPECT_EQ(seen.adapter.cursor_column, 4);
       EXPECT_EQ(seen.adapter.cursor_row, 2);
       size_t lit = 0;
       for (uint32_t pixel : seen.picture.pixels) lit += pixel != 0;
       EXPECT_EQ(lit, 0u) << "a blank screen with no cursor on it";
     }},

    {"TextCopyFillsTheWholePageFromTheFirstCellToTheLast",
     {},
     [](std::vector<unsigned>&) {
       set_video_mode(text_mode_80x25);
       move_cursor(10, 5);
       ScreenImage image = busy_text_page();
       copy_to_text_memory(image);
     },
     [](const Seen& seen) {
       const Adapter& a = seen.adapter;
       // Built again rather than kept from the program; the function gives the same bytes every
       // time.
       ScreenImage image = busy_text_page();
       EXPECT_EQ(memcmp(a.text_page, image.bytes, text_page_bytes), 0);
       EXPECT_EQ(a.character_at(0, 0), 'A');
       EXPECT_EQ(a.attribute_at(0, 0), 0x1E);
       EXPECT_EQ(a.character_at(79, 24), 0xDB);
       EXPECT_EQ(a.attribute_at(79, 24), 0x4C);
       // The corner of the A's cell is clear of the glyph, so it shows the background, the 1 in
       // 0x1E. The block in the last cell shows its foreground, the C in 0x4C.
       EXPECT_EQ(seen.pixel(0, 0), host::rgb_of(a.text_colour(1))) << "blue behind the A";
       EXPECT_EQ(seen.cell_middle(79, 24), host::rgb_of(a.text_colour(12))) << "a light red block, bottom right";
       EXPECT_EQ(a.cursor_column, 9) << "the copy leaves the cursor where it was";
       EXPECT_EQ(a.cursor_row, 4);
     }},

    {"GraphicsCopyFillsThePageFromTheFirstPixelToTheLast",
     {},
     [](std::vector<unsigned>&) {
       set_video_mode(graphics_mode_320x200);
       set_dac_entry(9, 63, 0, 0);
       set_dac_entry(10, 0, 0, 63);
       // The frame is shared between cases and may still hold another one's pixels, so it is
       // cleared before the two marks go in.
       memset(frame, 0, sizeof frame);
       frame[0] = 9;
       frame[graphics_page_bytes - 1] = 10;
       copy_to_graphics_memory(frame);
     },
     [](const Seen& seen) {
       EXPECT_EQ(seen.adapter.graphics_page[0], 9);
       EXPECT_EQ(seen.adapter.graphics_page[graphics_page_bytes - 1], 10);
       EXPECT_EQ(seen.pixel(0, 0), 0xFF0000u);
       EXPECT_EQ(seen.pixel(319, 199), 0x0000FFu);
       // The neighbours of both marks stay black, which a copy shifted by one pixel would not
       // give.
       EXPECT_EQ(seen.pixel(1, 0), 0u);
       EXPECT_EQ(seen.pixel(318, 199), 0u);
     }},

    {"ScanCodePortShowsTheLastByteTheKeyboardSent",
     {at(100 * ms, host::keys::escape, true), at(300 * ms, host::keys::escape, false),
      at(500 * ms, host::keys::up, true), at(700 * ms, host::keys::up, false)},
     [](std::vector<unsigned>& returned) {
       returned.push_back(read_scan_code());  // 0 ms: the Enter that started the program, let go
       // The delays put the looks at 0, 150, 250, 400, 600 and 800 ms, each at least 50 ms away
       // from a key event.
       delay_ms(150);
       returned.push_back(read_scan_code());  // Escape held
       delay_ms(100);
       returned.push_back(read_scan_code());  // still held
       delay_ms(150);
       returned.push_back(read_scan_code());  // let go
       delay_ms(200);
       returned.push_back(read_scan_code());  // up arrow held: E0 came first
       delay_ms(200);
       returned.push_back(read_scan_code());  // up arrow let go
       returned.push_back(key_pending());     // reading the port takes no keystroke away
     },
     [](const Seen& seen) {
       // A release is the press code plus 0x80: 0x01 becomes 0x81 and 0x48 becomes 0xC8. The final
       // 1 is key_pending, with the keystrokes of Escape and the up arrow still unread.
       EXPECT_EQ(seen.returned, (std::vector<unsigned>{0x9C, 0x01, 0x01, 0x81, 0x48, 0xC8, 1}));
     }},

    {"RomFontRowsAreTheGlyphRowsWithCodeAndRowMasked",
     {},
     [](std::vector<unsigned>& returned) {
       for (unsigned code = 0; code < 128; ++code)
         for (unsigned row = 0; row < 8; ++row)
           returned.push_back(rom_font_row(static_cast<uint8_t>(code), static_cast<uint8_t>(row)));
       // Out of range, the code keeps its low seven bits and the row its low three.
       returned.push_back(rom_font_row(0x80 + 'Z', 2));
       // Row 10 keeps its low three bits and becomes 2. In the call below, 0xF8 + 5 becomes row 5
       // in the same way, and 0x80 + 'A' becomes 'A'.
       returned.push_back(rom_font_row('Z', 8 + 2));
       returned.push_back(rom_font_row(0x80 + 'A', 0xF8 + 5));
     },
     [](const Seen& seen) {
       ASSERT_EQ(seen.returned.size(), 128u * 8 + 3);
       for (unsigned code = 0; code < 128; ++code)
         for (unsigned row = 0; row < 8; ++row)
           ASSERT_EQ(seen.returned[8 * code + row], host::rom_font[code][row]) << "code " << code << " row " << row;
       // The 128 * 8 values in range fill places 0 to 1023, so the three masked reads follow from
       // 1024 on.
       EXPECT_EQ(seen.returned[1024], host::rom_font['Z'][2]);
       EXPECT_EQ(seen.returned[1025], host::rom_font['Z'][2]);
       EXPECT_EQ(seen.returned[1026], host::rom_font['A'][5]);
     }},
};

// Runs one entry of the table per test, so a new operation needs only a new entry there.
class Operations : public testing::TestWithParam<Case> {};

TEST_P(Operations, LeaveTheirVisibleEffect) {
  const Case& c = GetParam();
  std::vector<unsigned> returned;
  host::RunResult result = host_test::run([&] { c.program(returned); }, c.keys);
  // Stops here if the program ended badly, since the adapter would then show a half-finished run.
  ASSERT_EQ(result.exit_code, 0) << result.message;
  const Adapter& adapter = host::last_adapter();
  RgbPicture picture;
  // Drawn from the final adapter state after the run. Retrace 0 is fixed so that a shown cursor is
  // in its drawn half and the pixel checks do not depend on how long the program took.
  host::scan_out(adapter, 0, picture);
  c.check(Seen{adapter, picture, returned});
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Operations, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
