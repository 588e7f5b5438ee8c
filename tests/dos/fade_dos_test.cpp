// LUMORA.COM and VUSK.COM in DOSBox: the first message with the first fade-in, and the
// credits after a key, in their colours, with exit code 0.

#include <gtest/gtest.h>

#include <algorithm>

#include "cycle_keys.hpp"
#include "dosbox_session.hpp"
#include "fade_screen.hpp"

using namespace std::chrono_literals;

namespace {

// Entry 7 at a fade's level: (level / 3, level / 3, level).
bool message_colour(Rgb shown, int level) {
  return matches(shown, static_cast<uint8_t>(level / 3), static_cast<uint8_t>(level / 3), static_cast<uint8_t>(level));
}

// A message cell as the first fade-in shows it: the message colour at some level and the
// backdrop behind it at that same step, 3 a step from black (up to 63); or both still at
// the darkest, between the writing of the message and the fade-in's first step.
bool first_fade_in(const ShownCell& cell) {
  if (message_colour(cell.foreground, 1) && matches(cell.background, 0, 0, 0)) return true;
  for (int level = 1; level <= 63; ++level) {
    const uint8_t backdrop = static_cast<uint8_t>(std::min(63, 3 * level));
    if (message_colour(cell.foreground, level) && matches(cell.background, backdrop, backdrop, backdrop)) return true;
  }
  return false;
}

// The fade-out before the first message shows nothing (the backdrop starts black and no
// cell has the message colour yet), so when the message comes is a matter of time; the
// wall clock gives only a lower bound (DOSBox's clock never runs ahead of it, but falls
// behind on a busy machine), and what the message shows tells the rest.
TEST(LumoraCom, FirstMessageComesOnRowOneWithTheFirstFadeIn) {
  DosboxSession dosbox({.program = "programs/dos/LUMORA.COM", .start_on_key = true});
  ASSERT_TRUE(dosbox.started());
  std::optional<ScreenDump> fonts = dosbox.wait_for_dump_before();
  ASSERT_TRUE(fonts);
  const std::vector<uint8_t> image = fade_picture("lumora");
  const std::string message = "nOW yOU sEE mE!";

  // The program cannot begin before the key that starts it is sent.
  const auto not_begun = std::chrono::steady_clock::now();
  dosbox.key("space");
  std::vector<Screenshot> shots = dosbox.screenshots_until(
      [&](const Screenshot& shot) { return read_text(shot.picture, fonts->font16, 0, 0, 15) == message; }, 30s);
  dosbox.key("space");
  EXPECT_EQ(dosbox.exit_code(30s), 0);

  auto first_picture = std::find_if(shots.begin(), shots.end(),
                                    [&](const Screenshot& s) { return shows_picture(s.picture, *fonts, image); });
  ASSERT_NE(first_picture, shots.end()) << "the picture never showed";
  const Screenshot& with_message = shots.back();
  ASSERT_EQ(read_text(with_message.picture, fonts->font16, 0, 0, 15), message) << "the message never showed";
  // 63 fade-out steps of at least 50 ms come first.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(with_message.taken - not_begun).count(), 3000);
  for (auto shot = first_picture; shot + 1 != shots.end(); ++shot) {
    EXPECT_NE(read_text(shot->picture, fonts->font16, 0, 0, 15), message);
  }
  for (int column = 0; column < 15; ++column) {
    if (message[column] == ' ') continue;
    std::optional<ShownCell> cell = read_cell(with_message.picture, fonts->font16, column, 0);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(first_fade_in(*cell)) << "column " << column;
  }
}

// The same table of keys as the host's: each pressed in the first fade-out either ends the
// cycle (credits, exit code 0) or does not, and then the second message comes and space
// ends the next cycle.
class CycleKeys : public testing::TestWithParam<test_support::CycleKey> {};

}  // namespace

namespace test_support {
void PrintTo(const CycleKey& key, std::ostream* out) { *out << key.name; }
}  // namespace test_support

namespace {

TEST_P(CycleKeys, EndTheCycleAsOnTheHost) {
  const test_support::CycleKey& key = GetParam();
  if (key.not_in_dosbox != nullptr) GTEST_SKIP() << key.not_in_dosbox;
  DosboxSession dosbox({.program = "programs/dos/LUMORA.COM"});
  ASSERT_TRUE(dosbox.started());
  std::optional<ScreenDump> fonts = dosbox.wait_for_dump_before();
  ASSERT_TRUE(fonts);
  const std::vector<uint8_t> image = fade_picture("lumora");
  std::vector<Screenshot> shots = dosbox.screenshots_until(
      [&](const Screenshot& shot) { return shows_picture(shot.picture, *fonts, image); }, 20s);
  ASSERT_FALSE(shots.empty() || !shows_picture(shots.back().picture, *fonts, image)) << "the picture never showed";
  dosbox.press(key.xdotool);
  if (key.ends) {
    EXPECT_EQ(dosbox.exit_code(30s), 0);
    std::optional<ScreenDump> after = dosbox.dump_after();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->text(0, 0, 37), "tHIS bE dONE fOR kESTROVAN oF zENDOK!");
    return;
  }
  const std::string second = "nOW yOU dONT!  ";
  shots = dosbox.screenshots_until(
      [&](const Screenshot& shot) { return read_text(shot.picture, fonts->font16, 0, 0, 15) == second; }, 30s);
  ASSERT_FALSE(shots.empty());
  EXPECT_EQ(read_text(shots.back().picture, fonts->font16, 0, 0, 15), second) << "the cycle did not go on";
  dosbox.key("space");
  EXPECT_EQ(dosbox.exit_code(30s), 0);
}

INSTANTIATE_TEST_SUITE_P(Dos, CycleKeys, testing::ValuesIn(test_support::cycle_keys()),
                         [](const testing::TestParamInfo<test_support::CycleKey>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             if (isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

struct Edition {
  const char* program;
  const char* picture;
  const char* first_credit_line;
};

void PrintTo(const Edition& edition, std::ostream* out) { *out << edition.program; }

class FadeCredits : public testing::TestWithParam<Edition> {};

// The key goes once the picture is up: any key there ends the first cycle.
TEST_P(FadeCredits, KeyEndsTheCycleWithTheCreditsAndExitCodeZero) {
  DosboxSession dosbox({.program = GetParam().program});
  ASSERT_TRUE(dosbox.started());
  std::optional<ScreenDump> fonts = dosbox.wait_for_dump_before();
  ASSERT_TRUE(fonts);
  const std::vector<uint8_t> image = fade_picture(GetParam().picture);
  std::vector<Screenshot> shots = dosbox.screenshots_until(
      [&](const Screenshot& shot) { return shows_picture(shot.picture, *fonts, image); }, 20s);
  ASSERT_FALSE(shots.empty() || !shows_picture(shots.back().picture, *fonts, image)) << "the picture never showed";
  dosbox.key("space");
  ASSERT_EQ(dosbox.exit_code(40s), 0);
  std::optional<ScreenDump> before = dosbox.dump_before();
  std::optional<ScreenDump> after = dosbox.dump_after();
  ASSERT_TRUE(before && after);

  const std::string first = GetParam().first_credit_line;
  EXPECT_EQ(after->text(0, 0, static_cast<int>(first.size())), first);
  for (size_t column = 0; column < first.size(); ++column) EXPECT_EQ(after->attribute(column, 0), 0x01);
  // Row 2: pieces in blue, white and light grey on the start-up background (black).
  struct Piece {
    std::string text;
    uint8_t attribute;
  };
  const Piece pieces[] = {{"tRUMEL ", 0x01}, {"- ", 0x0F}, {"%", 0x07}, {"zENDOK", 0x0F},
                          {"%", 0x07},       {"rUK!", 0x0F}, {"%", 0x07}};
  int column = 0;
  for (const Piece& piece : pieces) {
    EXPECT_EQ(after->text(column, 1, static_cast<int>(piece.text.size())), piece.text);
    for (size_t i = 0; i < piece.text.size(); ++i) EXPECT_EQ(after->attribute(column + i, 1), piece.attribute);
    column += static_cast<int>(piece.text.size());
  }
  EXPECT_EQ(after->text(column, 1, 80 - column), std::string(80 - column, ' '));
  EXPECT_EQ(after->cursor_column, column);
  EXPECT_EQ(after->cursor_row, 1);
  EXPECT_EQ(after->mode, 3);
  // The mode set brought the default colours back: blue, light grey, white.
  EXPECT_EQ(after->dac_entry(1), (Rgb{0, 0, 42}));
  EXPECT_EQ(after->dac_entry(7), (Rgb{42, 42, 42}));
  EXPECT_EQ(after->dac_entry(63), (Rgb{63, 63, 63}));
  EXPECT_EQ(after->dac_entry(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(after->break_vector, before->break_vector);
}

INSTANTIATE_TEST_SUITE_P(
    Dos, FadeCredits,
    testing::Values(Edition{"programs/dos/LUMORA.COM", "lumora", "tHIS bE dONE fOR kESTROVAN oF zENDOK!"},
                    Edition{"programs/dos/VUSK.COM", "vusk",
                            "tHIS cHEEZY iNTRO fOR mY bORD wAS bROT tO yOU bY \"zENDOK\" pRODUKTSHUNS"}),
    [](const testing::TestParamInfo<Edition>& info) { return info.index == 0 ? "Lumora" : "Vusk"; });

}  // namespace
