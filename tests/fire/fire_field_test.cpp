/*
 * Checks the fire field in two ways: against a separate model that is given the same bytes or the
 * same clock seed, and against values worked out by hand. Single updates are run on fields loaded
 * directly into the global FireField. Whole frames run on the headless machine, where the random
 * numbers are seeded once and each frame then seeds the field before updating it. That order
 * matters, as the update draws its heat from the rows just seeded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "console.hpp"
#include "fire_field.hpp"
#include "fire_model.hpp"
#include "intro_run.hpp"

namespace {

// Copies the global field out, because the next frame overwrites it in place. The byte copy relies
// on both fields having the same size and row order.
fire_model::Field current_field() {
  fire_model::Field field;
  std::memcpy(field.cell.data(), FireField, sizeof FireField);
  return field;
}

void load_field(const fire_model::Field& field) { std::memcpy(FireField, field.cell.data(), sizeof FireField); }

// The field after each of `frames` frames, seeded from the clock at `time`.
std::vector<fire_model::Field> run_frames(int frames, const std::string& time) {
  std::vector<fire_model::Field> fields;
  host::RunOptions options;
  options.settings = fire_test::headless_settings("", time);
  fire_test::run_headless(
      [&] {
        // Seeded once for the whole run, so the frames continue one random sequence instead of
        // repeating its start.
        seed_random_from_clock();
        for (int frame = 0; frame < frames; ++frame) {
          seed_fire_field();
          update_fire_field();
          fields.push_back(current_field());
        }
      },
      options);
  return fields;
}

TEST(UpdateFireField, GivesWhatTheSnapshotRuleGivesOnAnyField) {
  // Arbitrary bytes everywhere, far from what the fire produces, so that every read of a
  // row not yet rewritten and every column bound shows.
  std::mt19937 generator(1995);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int trial = 0; trial < 20; ++trial) {
    fire_model::Field field;
    for (auto& row : field.cell)
      for (auto& cell : row) cell = static_cast<uint8_t>(byte(generator));
    load_field(field);
    // Both updates start from the same bytes, and the whole field is compared, borders and source
    // rows included.
    update_fire_field();
    fire_model::update(field);
    ASSERT_EQ(std::memcmp(FireField, field.cell.data(), sizeof FireField), 0) << "trial " << trial;
  }
}

// The new value is the sum of the four sources divided by 4 without remainder, less 9, or 0 when
// the average is below 30. Three cells of 255 over an unlit spark sum to 765, average 191 and give
// 182; a sum of 119 averages 29 and goes out. The cell's own earlier value plays no part.
TEST(UpdateFireField, AveragesFourCellsAndCools) {
  struct Case {
    uint8_t two_below_left, two_below, two_below_right, below;
    uint8_t before;
    uint8_t after;
  };
  const Case cases[] = {
      {29, 29, 29, 29, 77, 0},      // sum 116: average 29 dies
      {29, 29, 29, 32, 77, 0},      // sum 119
      {30, 30, 30, 30, 0, 21},      // sum 120: average 30, the smallest flame
      {30, 30, 30, 33, 0, 21},      // sum 123
      {0, 0, 0, 0, 200, 0},         // cold sources put out whatever burned
      {255, 255, 255, 0, 0, 182},   // base row over an unlit spark
      {255, 255, 255, 255, 0, 246}, // the hottest cell there is
      {0, 255, 0, 0, 0, 54},        // only the centre below-below: 63 - 9
  };
  const int y = 30;
  const int x = 40;
  for (const Case& c : cases) {
    // Clearing the field first leaves the four planted cells as the only heat from the case.
    std::memset(FireField, 0, sizeof FireField);
    FireField[y + 2][x - 1] = c.two_below_left;
    FireField[y + 2][x] = c.two_below;
    FireField[y + 2][x + 1] = c.two_below_right;
    FireField[y + 1][x] = c.below;
    FireField[y][x] = c.before;
    update_fire_field();
    EXPECT_EQ(FireField[y][x], c.after) << "sources " << int(c.two_below_left) << " " << int(c.two_below) << " "
                                        << int(c.two_below_right) << " " << int(c.below);
  }
}

TEST(FireField, FirstFrameHeatsOnlyTheTwoRowsAboveTheSparks) {
  auto fields = run_frames(1, fire_test::default_time);
  ASSERT_EQ(fields.size(), 1u);
  const auto& field = fields[0];
  // Row 46 draws on rows 47 and 48, which were cold before the frame. Heat here would mean that it
  // had read rows already rewritten in the same update.
  for (int y = 0; y <= 46; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(field.cell[y][x], 0) << y << "," << x;
  for (int x = 0; x < 80; ++x) {
    EXPECT_EQ(field.cell[50][x], 255) << x;
    uint8_t spark = field.cell[49][x];
    EXPECT_TRUE(spark == 0 || spark == 255) << x;
    // Columns 0, 1 and 79 are never heated. In the others a lit spark makes the average 255 and
    // the cell 246; an unlit one gives 191 and 182.
    if (x >= 2 && x <= 78) {
      EXPECT_EQ(field.cell[48][x], spark ? 246 : 182) << x;
    } else {
      EXPECT_EQ(field.cell[48][x], 0) << x;
    }
  }
}

TEST(FireField, FollowsTheClockSeedFrameByFrame) {
  const int frames = 300;
  auto fields = run_frames(frames, fire_test::default_time);
  ASSERT_EQ(fields.size(), size_t(frames));

  fire_model::Field model;
  // The seed is made from hour, minute, second and hundredth.
  fire_model::Random random{fire_model::clock_seed(21, 47, 5, 33)};
  for (int frame = 0; frame < frames; ++frame) {
    fire_model::advance(model, random);
    ASSERT_EQ(fields[frame].cell, model.cell) << "frame " << frame + 1;
  }

  EXPECT_EQ(run_frames(frames, fire_test::default_time).back().cell, fields.back().cell);
  // One hundredth of a second later is enough to give another fire.
  EXPECT_NE(run_frames(frames, "21:47:05.34").back().cell, fields.back().cell);
}

TEST(FireField, KeepsItsShapeThroughALongRun) {
  auto fields = run_frames(1000, "06:00");
  int top = 49;  // the highest row holding heat so far
  for (size_t frame = 0; frame < fields.size(); ++frame) {
    const auto& field = fields[frame];
    for (int y = 0; y <= 13; ++y)
      for (int x = 0; x < 80; ++x) ASSERT_EQ(field.cell[y][x], 0) << "frame " << frame << " row " << y;
    int new_top = 49;
    for (int y = 14; y <= 48; ++y) {
      ASSERT_EQ(field.cell[y][0], 0);
      ASSERT_EQ(field.cell[y][1], 0);
      ASSERT_EQ(field.cell[y][79], 0);
      for (int x = 2; x <= 78; ++x) {
        uint8_t v = field.cell[y][x];
        // A burning cell comes from an average of 30 to 255 less 9, so it lies between 21 and 246;
        // values from 1 to 20 cannot occur.
        ASSERT_TRUE(v == 0 || (v >= 21 && v <= 246)) << "frame " << frame << " cell " << y << "," << x << " = " << int(v);
        if (v != 0 && y < new_top) new_top = y;
      }
    }
    // A cell draws on heat at most two rows below it, so the top of the flames can rise by no more
    // than two rows a frame. It may fall by any amount, and the next frame is measured from where
    // it fell.
    ASSERT_GE(new_top, top - 2) << "frame " << frame;
    top = new_top;
  }
  // Looks at the top in the last frame, so that a fire that stayed low or had died down does not
  // pass.
  EXPECT_LT(top, 40) << "the flames never climbed";
}

}  // namespace
