/*
 * Loads the fire palette on a headless machine and checks it twice: the sequence of DAC writes
 * against the model's formulas, and the colours left in the DAC against fixed numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fire_model.hpp"
#include "fire_palette.hpp"
#include "intro_run.hpp"

namespace {

struct DacWrite {
  int index, red, green, blue;
};

std::vector<DacWrite> palette_writes() {
  std::vector<DacWrite> writes;
  host::RunOptions options;
  options.settings = fire_test::headless_settings();
  options.on_operation = [&](const host::Operation& operation) {
    // Only operations named dac with four arguments count: the index, then red, green and blue.
    if (std::string(operation.name()) == "dac" && operation.arguments.size() == 4)
      writes.push_back({int(operation.arguments[0]), int(operation.arguments[1]), int(operation.arguments[2]),
                        int(operation.arguments[3])});
  };
  fire_test::run_headless([] { load_fire_palette(); }, options);
  return writes;
}

TEST(FirePalette, WritesAllEntriesInAscendingOrderAsTheRampGives) {
  auto writes = palette_writes();
  // Has to stop the test on a wrong count, since the loop indexes 256 writes.
  ASSERT_EQ(writes.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    auto expected = fire_model::palette_entry(i);
    EXPECT_EQ(writes[i].index, i);
    EXPECT_EQ(writes[i].red, expected[0]) << "entry " << i;
    EXPECT_EQ(writes[i].green, expected[1]) << "entry " << i;
    EXPECT_EQ(writes[i].blue, expected[2]) << "entry " << i;
    // DAC components have six bits, so 63 is the highest.
    EXPECT_LE(std::max({writes[i].red, writes[i].green, writes[i].blue}), 63) << "entry " << i;
  }
}

TEST(FirePalette, LeavesTheTellingColoursInTheDac) {
  // Called only for its effect on the adapter; the list it returns is not needed.
  palette_writes();
  const host::Adapter& adapter = host::last_adapter();
  struct Telling {
    int entry, red, green, blue;
  };
  // Mostly the ends of the ramp's pieces, where a formula off by one shows. Written as literals,
  // they also catch a mistake shared with the model.
  const Telling tellings[] = {
      {0, 0, 0, 0},       {15, 0, 0, 0},     {16, 0, 0, 2},      {30, 0, 0, 30},      {31, 0, 0, 29},
      {32, 1, 0, 28},     {50, 10, 0, 10},   {59, 14, 0, 1},     {65, 17, 0, 1},      {66, 18, 1, 1},
      {100, 29, 18, 1},   {101, 30, 19, 2},  {134, 63, 52, 35},  {145, 63, 63, 46},   {162, 63, 63, 63},
      {255, 63, 63, 63},
  };
  for (const Telling& t : tellings) {
    const DacColor& colour = adapter.dac[t.entry];
    EXPECT_EQ(colour.red, t.red) << "entry " << t.entry;
    EXPECT_EQ(colour.green, t.green) << "entry " << t.entry;
    EXPECT_EQ(colour.blue, t.blue) << "entry " << t.entry;
  }
}

}  // namespace
