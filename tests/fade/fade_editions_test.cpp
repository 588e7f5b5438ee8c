// The two editions on the engine: their pictures, what their message steps leave on screen
// over many cycles, and their credits screens cell by cell.

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "credits_screen.hpp"
#include "cycle_keys.hpp"
#include "editions.hpp"
#include "fade_run.hpp"

namespace {

using fade_test::FadeRun;
using fade_test::row_text;
using fade_test::run_fade;

// The key at 1 s falls in the first fade-out, so the run ends after one cycle with exit code 0.
// The page compared is the one copied at the first retrace_start, before a message has touched it.
TEST(FadeEditions, EachPictureIsShownExactlyAsStored) {
  for (const FadeEdition* edition : {&lumora_edition, &vusk_edition}) {
    FadeRun run = run_fade(*edition, {.keys = "1s:space"});
    ASSERT_EQ(run.result.exit_code, 0);
    EXPECT_EQ(memcmp(run.page_at_first_step.data(), edition->image.bytes, text_page_bytes), 0);
  }
}

// Message writes are never followed by a restore of the picture, so a shorter text leaves the end
// of a longer one standing. Slot 4 fills 28 columns. When slot 1 returns in cycle 7 its 15
// characters cover columns 1 to 15, and "NDOK aND rUK!" remains in columns 16 to 28. The two
// trailing spaces of slot 2 clear the "E!" that slot 1 left in columns 14 and 15.
TEST(FadeEditions, LumoraRowOneKeepsTheTailOfSlot4UnderSlots1And2FromTheSeventhCycle) {
  struct RowCase {
    const char* columns_1_to_28;
    int message_coloured;  // columns from 1 in colour 7; the rest keep the picture's 0x0F
  };
  const RowCase cycles[] = {
      {"nOW yOU sEE mE!             ", 15}, {"nOW yOU dONT!               ", 15},
      {"tHIS wAS dONE iN a jIPPY!   ", 28}, {"bY tRUMEL oF zENDOK aND rUK!", 28},
      {"bY tRUMEL oF zENDOK aND rUK!", 28}, {"bY tRUMEL oF zENDOK aND rUK!", 28},
      {"nOW yOU sEE mE!NDOK aND rUK!", 28}, {"nOW yOU dONT!  NDOK aND rUK!", 28},
  };
  // A cycle takes about 7.2 s and its message comes about 3.6 s in, so the eighth is due near 54 s
  // and the ninth near 61 s. A limit of 55 s therefore gives eight messages, and exit code 124
  // marks a run stopped by the limit.
  FadeRun run = run_fade(lumora_edition, {.limit = "55s"});
  ASSERT_EQ(run.result.exit_code, 124);
  ASSERT_EQ(run.messages.size(), 8u);
  for (int cycle = 0; cycle < 8; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle + 1));
    const fade_test::MessageWrite& write = run.messages[cycle];
    EXPECT_EQ(row_text(write.page.data(), 1, 1, 28), cycles[cycle].columns_1_to_28);
    for (int column = 1; column <= 80; ++column) {
      const int expected = column <= cycles[cycle].message_coloured ? 0x07 : 0x0F;
      ASSERT_EQ(write.page[2 * (column - 1) + 1], expected) << "column " << column;
    }
    // Row 1 takes 80 cells of two bytes, so byte 160 is the first of row 2.
    EXPECT_EQ(memcmp(write.page.data() + 160, lumora_edition.image.bytes + 160, text_page_bytes - 160), 0)
        << "only row 1 changes";
    EXPECT_EQ(write.cursor_row, 2);
  }
}

// The cursor goes to row 24 before the empty line is written, and the line end brings it to column
// 1 of row 25. One row lower it would push the page up, which the comparison with the picture
// would show.
TEST(FadeEditions, VuskWritesNothingAndNeverScrolls) {
  FadeRun run = run_fade(vusk_edition, {.limit = "51s"});
  ASSERT_EQ(run.result.exit_code, 124);
  ASSERT_EQ(run.messages.size(), 7u);
  for (const fade_test::MessageWrite& write : run.messages) {
    EXPECT_EQ(write.text, "");
    EXPECT_EQ(memcmp(write.page.data(), vusk_edition.image.bytes, text_page_bytes), 0);
    EXPECT_EQ(write.cursor_column, 1);
    EXPECT_EQ(write.cursor_row, 25);
  }
  for (const host::Operation& cursor : run.named("cursor")) EXPECT_EQ(cursor.arguments, (std::vector<int64_t>{20, 24}));
  // Both lists must be empty because messages are taken from write_line alone; text put out by
  // another call would escape the loop above.
  EXPECT_TRUE(run.named("write").empty());
  EXPECT_TRUE(run.named("write_char").empty());
}

struct CreditsCase {
  const char* name;
  const FadeEdition* edition;
  std::string first_line;
  uint8_t cell_under_cursor;  // the attribute the program finds under the cursor
};

TEST(FadeEditions, CreditsScreenCellByCellOnTheStartUpBackground) {
  const CreditsCase cases[] = {
      {"lumora", &lumora_edition, "tHIS bE dONE fOR kESTROVAN oF zENDOK!", 0x07},
      {"vusk", &vusk_edition,
       "tHIS cHEEZY iNTRO fOR mY bORD wAS bROT tO yOU bY \"zENDOK\" pRODUKTSHUNS", 0x07},
      {"lumora on grey, blinking", &lumora_edition, "tHIS bE dONE fOR kESTROVAN oF zENDOK!", 0xF4},
  };
  // In the grey case the cell 0xF4 loses its blink bit and becomes 0x74. Blank cells then carry
  // 0x74, and blue text carries the background 0x70 with colour 1, so 0x71.
  for (const CreditsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint8_t cell = c.cell_under_cursor;
    // The attribute is planted in the top left cell before the program starts, since the start-up
    // colour is picked up from the screen.
    FadeRun run = run_fade(*c.edition, {.keys = "1s:space", .before_start = [cell](host::Adapter& adapter) {
                                          adapter.attribute_at(0, 0) = cell;
                                        }});
    ASSERT_EQ(run.result.exit_code, 0);
    const std::array<uint8_t, text_page_bytes> expected = fade_test::credits_screen(c.first_line, cell & 0x7F);
    const host::Adapter& screen = run.final_screen;
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(screen.text_page[2 * i], expected[2 * i]) << "column " << i % 80 + 1 << " row " << i / 80 + 1;
      ASSERT_EQ(screen.text_page[2 * i + 1], expected[2 * i + 1]) << "column " << i % 80 + 1 << " row " << i / 80 + 1;
    }
    // The second credit line is 22 characters long, so the cursor rests on column 23 of row 2.
    EXPECT_EQ(screen.cursor_column + 1, 23);
    EXPECT_EQ(screen.cursor_row + 1, 2);
    EXPECT_TRUE(screen.cursor_shown());
    for (int entry = 0; entry < 64; ++entry) {
      const DacColor want = host::ega_default_colour(uint8_t(entry));
      ASSERT_EQ((std::array<int, 3>{screen.dac[entry].red, screen.dac[entry].green, screen.dac[entry].blue}),
                (std::array<int, 3>{want.red, want.green, want.blue}))
          << "DAC entry " << entry << " back to its default";
    }
    // One keystroke is read, and the program ends exactly two seconds of virtual time after it.
    std::vector<host::Operation> reads = run.named("read_key");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(run.result.time_ns - reads[0].time_ns, 2000 * fade_test::ms);
  }
}

// The same table of keys as LUMORA.COM in DOSBox: each pressed in the first fade-out either
// ends the first cycle or lets it go on to the second message.
TEST(FadeEditions, KeysEndTheCycleAsOnDos) {
  for (const test_support::CycleKey& key : test_support::cycle_keys()) {
    SCOPED_TRACE(key.name);
    // The second message is due near 10.8 s and the second key check near 14.4 s. A limit of 12 s
    // lies between them, so a key that does not count shows as a second message and exit code 124.
    FadeRun run = run_fade(lumora_edition, {.keys = key.script, .limit = "12s"});
    if (key.ends) {
      EXPECT_EQ(run.result.exit_code, 0);
      EXPECT_EQ(run.messages.size(), 1u) << "credits after the first cycle";
      EXPECT_NE(run.credits_time_ns(), 0u);
    } else {
      EXPECT_EQ(run.result.exit_code, 124);
      EXPECT_EQ(run.credits_time_ns(), 0u);
      ASSERT_GE(run.messages.size(), 2u);
      EXPECT_EQ(run.messages[1].text, "nOW yOU dONT!  ");
    }
  }
}

}  // namespace
