/*
 * Draws single blocks into a buffer with guard zones on both sides and compares all of the memory,
 * so a stray write within the guards fails as surely as a missing pixel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame.hpp"

namespace {

TEST(PlotBlock, FillsFourRunsOfFourInsideTheGridAndNothingOutside) {
  struct Case {
    uint16_t column;
    uint8_t row;
    int first_byte;  // -1: not drawn
  };
  // Block (18,1) starts at 1 * 1280 + 18 * 4 = 1352; block (79,49) ends on the last byte, 63999.
  const Case cases[] = {
      {0, 0, 0},         {1, 0, 4},       {0, 1, 1280},    {18, 1, 1352}, {79, 49, 63036},
      {80, 0, -1},       {0, 50, -1},     {80, 50, -1},    {65535, 255, -1}, {79, 50, -1},
  };
  const int guard = 4096;
  for (const Case& c : cases) {
    std::vector<uint8_t> memory(guard + 64000 + guard, 0);
    FrameBuffer = memory.data() + guard;
    plot_block(c.column, c.row, 201);
    std::vector<uint8_t> expected(memory.size(), 0);
    if (c.first_byte >= 0)
      for (int line = 0; line < 4; ++line)
        for (int i = 0; i < 4; ++i) expected[guard + c.first_byte + line * 320 + i] = 201;
    EXPECT_EQ(memory, expected) << "block " << c.column << "," << int(c.row);
  }
  FrameBuffer = nullptr;
}

}  // namespace
