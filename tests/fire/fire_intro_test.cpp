/*
 * Runs the whole fire intro on a simulated machine with a scripted keyboard and checks what it
 * shows, when it stops and what it leaves on the text screen. run_intro collects a picture at each
 * retrace and the list of machine operations, and the tests compare these with the fire model and
 * with frame counts worked out from the retrace timing. The host's last adapter gives the final
 * screen, so it has to be read before another run replaces it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "fire_intro.hpp"
#include "fire_model.hpp"
#include "host/pc/retrace_timing.hpp"
#include "intro_run.hpp"
#include "vga.hpp"

namespace {

struct Picture {
  uint64_t retrace;
  bool graphics;
  std::vector<uint8_t> page;  // the graphics page, when kept
};

// Pictures come one per retrace, while operations are in program order with the random draws left
// out. Frames are counted from operations, so the count works even when no pages were kept.
struct IntroRun {
  host::RunResult result;
  std::vector<Picture> pictures;
  std::vector<host::Operation> operations;

  int frames() const {
    int count = 0;
    for (const auto& operation : operations) count += std::string(operation.name()) == "graphics_copy";
    return count;
  }
  // The port values the frame loop looked at, one per frame, in order.
  std::vector<int> frame_checks() const {
    std::vector<int> checks;
    // Only a port read that directly follows a frame copy counts, which leaves out the reads made
    // while waiting for a key to be released. Writing i + 1 < size() keeps an empty list from
    // underflowing.
    for (size_t i = 0; i + 1 < operations.size(); ++i)
      if (std::string(operations[i].name()) == "graphics_copy" && std::string(operations[i + 1].name()) == "port60")
        checks.push_back(int(operations[i + 1].arguments[0]));
    return checks;
  }
  // When the intro went back to text mode, if it did.
  std::optional<uint64_t> text_mode_time() const {
    // The time of the first switch to text mode counts; the empty result tells a run that stayed
    // in graphics mode from one that left it.
    for (const auto& operation : operations)
      if (std::string(operation.name()) == "mode" && operation.arguments[0] == text_mode_80x25) return operation.time_ns;
    return std::nullopt;
  }
};

struct IntroOptions {
  std::string keys;
  bool keep_pages = false;
  uint32_t memory = 640 * 1024;
  std::function<void(host::Adapter&)> before_start = nullptr;
};

// Calls run_program directly instead of fire_test::run_headless, so no exit_program(0) is added
// after the intro. The callbacks hold references to run and intro, which both outlive the call.
IntroRun run_intro(const IntroOptions& intro) {
  IntroRun run;
  host::RunOptions options;
  options.settings = fire_test::headless_settings(intro.keys);
  options.memory_available = intro.memory;
  options.before_start = intro.before_start;
  options.on_retrace = [&](const host::Adapter& adapter, uint64_t retrace) {
    // The page stays empty unless pages are kept and the adapter is in graphics mode, so a test
    // must check graphics before it indexes the page.
    Picture picture{retrace, adapter.graphics(), {}};
    if (intro.keep_pages && adapter.graphics())
      picture.page.assign(adapter.graphics_page, adapter.graphics_page + graphics_page_bytes);
    run.pictures.push_back(std::move(picture));
  };
  options.on_operation = [&](const host::Operation& operation) {
    // Leaving out the random draws keeps the list short, as the model's rules alone ask for 80 of
    // them in every frame.
    if (std::string(operation.name()) != "random") run.operations.push_back(operation);
  };
  run.result = host::run_program([] { run_fire_intro(); }, options);
  return run;
}

// The model reads the letters from the ROM font, so the mask has to be built while a machine is
// running. This replaces the last adapter, so call it before relying on that.
fire_model::Mask font_mask() {
  fire_model::Mask mask;
  fire_test::run_headless([&] { mask = fire_model::logo_mask("Zendok"); });
  return mask;
}

// An empty page counts as all zero too.
bool all_zero(const std::vector<uint8_t>& page) {
  for (uint8_t pixel : page)
    if (pixel != 0) return false;
  return true;
}

// A script time, in seconds to the nanosecond.
std::string at(uint64_t ns) {
  // For example, 800'000'000 becomes 0.800000000s. The nine padded digits matter: without them 5
  // ns would read as 0.5 s. The longest 64-bit value needs 23 bytes with its terminator, so 32 are
  // enough.
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%09llus", static_cast<unsigned long long>(ns / 1'000'000'000),
                static_cast<unsigned long long>(ns % 1'000'000'000));
  return text;
}

// Frames the loop draws when the port first shows a down code at time t: the loop looks at
// the port right after the end of each frame's retrace.
int frames_until(uint64_t t) {
  // The comparison is strict, so a code that arrives exactly at the end of a retrace is still seen
  // by that frame. Frames count from 1, and a time before the first look gives 1.
  int frame = 1;
  while (host::retrace_end_ns(frame) < t) ++frame;
  return frame;
}

std::string row_text(const host::Adapter& adapter, int row) {
  std::string text;
  for (int column = 0; column < 80; ++column) text += char(adapter.character_at(column, row));
  return text;
}

// Brings a text to the full 80 columns that row_text returns, so comparing the two also proves the
// rest of the row blank.
std::string padded(const Text& text) {
  std::string line(text.chars, text.length);
  line.resize(80, ' ');
  return line;
}

TEST(FireIntro, FirstFrameShowsTheLogoInWhiteOnBlackAndNoFlames) {
  IntroRun run = run_intro({.keys = "300ms:space", .keep_pages = true});
  ASSERT_EQ(run.result.exit_code, 0);
  fire_model::Mask mask = font_mask();

  // Graphics mode is on before anything is drawn, so black pages are skipped as well as text ones.
  size_t first = 0;
  while (first < run.pictures.size() && (!run.pictures[first].graphics || all_zero(run.pictures[first].page))) ++first;
  ASSERT_LT(first, run.pictures.size()) << "no frame was ever shown";

  // Logo cell (1,1) covers pixels 72 to 75 across and 4 to 7 down. Lit cells are 255 minus the
  // heat behind them, and that heat is still 0. In the model heat climbs at most two rows a frame,
  // so after one frame it is no higher than field row 47, below the last row shown, 40.
  std::vector<uint8_t> expected(graphics_page_bytes, 0);
  for (int c = 1; c <= 48; ++c)
    for (int r = 1; r <= 8; ++r)
      if (mask[c - 1][r - 1])
        for (int py = 4 * r; py < 4 * r + 4; ++py)
          for (int px = 4 * (c + 17); px < 4 * (c + 17) + 4; ++px) expected[py * 320 + px] = 255;
  ASSERT_FALSE(all_zero(expected));
  EXPECT_TRUE(run.pictures[first].page == expected) << "retrace " << run.pictures[first].retrace;
}

TEST(FireIntro, LeavesWhatItNeverDrawsBlackInEveryFrame) {
  IntroRun run = run_intro({.keys = "3s:space", .keep_pages = true});
  ASSERT_EQ(run.result.exit_code, 0);
  fire_model::Mask mask = font_mask();

  bool flames_shown = false;
  bool logo_darkened = false;
  for (const Picture& picture : run.pictures) {
    if (!picture.graphics) continue;
    auto pixel = [&](int px, int py) { return picture.page[py * 320 + px]; };
    for (int py = 0; py < 200; ++py) {
      for (int px = 0; px < 320; ++px) {
        // Blank are the lines above the logo, the gap between logo and fire, and the fire's side
        // edges. The left edge is 8 pixels wide because field column 1 is drawn but never heated;
        // on the right only column 79, from pixel 316, is left out.
        bool never_drawn = py <= 3 || (py >= 36 && py <= 91) || (py >= 92 && (px <= 7 || px >= 316));
        if (py >= 4 && py <= 35) {
          int c = px / 4 - 17;
          // The range tests must come before the mask lookup, since c runs from -17 to 62 across
          // the screen while the mask holds columns 1 to 48.
          never_drawn = c < 1 || c > 48 || !mask[c - 1][py / 4 - 1];
          if (!never_drawn && pixel(px, py) != 255) logo_darkened = true;
        }
        if (never_drawn) {
          ASSERT_EQ(pixel(px, py), 0) << "pixel " << px << "," << py << " retrace " << picture.retrace;
        }
        if (py >= 92 && pixel(px, py) != 0) flames_shown = true;
      }
    }
  }
  EXPECT_TRUE(flames_shown);
  EXPECT_TRUE(logo_darkened);
}

TEST(FireIntro, StartUpWaitHoldsWhileTheStartingKeyIsDown) {
  // Enter, which started the program, still held: black until it is let go.
  const uint64_t release = 800'000'000;
  IntroRun run = run_intro({.keys = at(release) + ":enter:up,2s:space", .keep_pages = true});
  ASSERT_EQ(run.result.exit_code, 0);
  bool shown = false;
  for (const Picture& picture : run.pictures) {
    if (!picture.graphics) continue;
    // A retrace that began by the release can only show the black page, because the first copy
    // comes after the wait ends.
    if (host::retrace_start_ns(picture.retrace) <= release) {
      ASSERT_TRUE(all_zero(picture.page)) << "retrace " << picture.retrace;
    } else if (!all_zero(picture.page)) {
      shown = true;
    }
  }
  EXPECT_TRUE(shown);
  // Both ends count: the first frame is drawn at the first retrace end at or after the release,
  // the last at the first one at or after 2 s, hence the + 1.
  EXPECT_EQ(run.frames(), frames_until(2'000'000'000) - frames_until(release) + 1);
}

TEST(FireIntro, KeyHeldAtStartAboveTheWaitThresholdEndsTheLoopAfterOneFrame) {
  for (const char* key : {"kp2", "f11", "f12", "down"}) {
    IntroRun run = run_intro({.keys = std::string("0f:") + key + ":down,1s:" + key + ":up"});
    EXPECT_EQ(run.result.exit_code, 0) << key;
    EXPECT_EQ(run.frames(), 1) << key;
    // The text mode must wait for the key to come up at 1 s. If it never came, value_or(0) makes
    // the check fail.
    EXPECT_GE(run.text_mode_time().value_or(0), 1'000'000'000u) << key;
  }
}

TEST(FireIntro, AnyKeyGoingDownEndsTheLoop) {
  const uint64_t t = 500'000'000;
  // These keys all send a single down code without a prefix, so the first look at or after t ends
  // the loop whichever key it is.
  for (const char* key : {"space", "escape", "a", "enter", "lshift", "rshift", "lctrl", "lalt", "f1", "kp2"}) {
    IntroRun run = run_intro({.keys = at(t) + ":" + key});
    EXPECT_EQ(run.result.exit_code, 0) << key;
    EXPECT_EQ(run.frames(), frames_until(t)) << key;
  }
}

TEST(FireIntro, PrefixedKeyEndsTheLoopAtItsDownCodeNotAtThePrefix) {
  // The prefix arrives half a millisecond before a frame's look at the port, the down code a
  // millisecond after the prefix: that frame sees only the prefix and goes on.
  const int frame = 40;
  // The down code then arrives half a millisecond after the look of frame 40, so frame 41 is the
  // first to see it. This needs the nanosecond precision of at().
  const uint64_t prefix = host::retrace_end_ns(frame) - 500'000;
  for (const char* key : {"up", "rctrl", "ralt", "kpenter"}) {
    IntroRun run = run_intro({.keys = at(prefix) + ":" + key});
    EXPECT_EQ(run.result.exit_code, 0) << key;
    std::vector<int> checks = run.frame_checks();
    // Frame 40 is checks[39] and must hold the prefix E0; frame 41 is checks[40] and must hold a
    // down code, which has bit 7 clear. E0 has that bit set, as release codes do.
    ASSERT_EQ(checks.size(), size_t(frame + 1)) << key;
    EXPECT_EQ(checks[frame - 1], 0xE0) << key;
    EXPECT_LT(checks[frame], 0x80) << key;
  }
}

TEST(FireIntro, LastFrameStaysUpUntilAKeyIsLetGo) {
  struct Case {
    std::string keys;
    uint64_t down, release;
  };
  const Case cases[] = {
      {"1s:space:down,3s:space:up", 1'000'000'000, 3'000'000'000},
      // A second key let go ends the wait although the first is still down.
      {"1s:a:down,2s:b:down,2500ms:b:up,4s:a:up", 1'000'000'000, 2'500'000'000},
      {"1s:escape:down,1500ms:escape:up", 1'000'000'000, 1'500'000'000},
  };
  for (const Case& c : cases) {
    IntroRun run = run_intro({.keys = c.keys, .keep_pages = true});
    ASSERT_EQ(run.result.exit_code, 0) << c.keys;
    EXPECT_EQ(run.frames(), frames_until(c.down)) << c.keys;
    // An empty optional never equals a time, so a run that stays in graphics mode fails here too.
    EXPECT_EQ(run.text_mode_time(), c.release) << c.keys;

    // From the retrace after the last frame until the release the screen holds still.
    const Picture* last_frame = nullptr;
    for (const Picture& picture : run.pictures) {
      // Frame k is copied as retrace k ends, so the last frame is first seen in the retrace after
      // it, and earlier pictures are skipped.
      if (!picture.graphics || picture.retrace <= uint64_t(run.frames())) continue;
      if (last_frame == nullptr) last_frame = &picture;
      ASSERT_TRUE(picture.page == last_frame->page) << c.keys << " retrace " << picture.retrace;
    }
    ASSERT_NE(last_frame, nullptr);
    // The final picture must lie within 20 ms of the release, or the still screen would have been
    // checked for only part of the wait.
    EXPECT_GT(host::retrace_start_ns(run.pictures.back().retrace) + 20'000'000, c.release) << c.keys;
  }
}

TEST(FireIntro, CreditsComeInTheStartUpAttributeThenBrightWhite) {
  struct Case {
    uint8_t attribute_at_start;
    uint8_t first_line, second_line;
  };
  // The first line loses the blink bit, so 0xC5 becomes 0x45. The second keeps the background and
  // sets the low four bits to bright white, giving 0x4F.
  const Case cases[] = {{0x07, 0x07, 0x0F}, {0x1E, 0x1E, 0x1F}, {0xC5, 0x45, 0x4F}};
  for (const Case& c : cases) {
    IntroRun run = run_intro({.keys = "200ms:space", .before_start = [&](host::Adapter& adapter) {
                                // The colour is planted in the cell under the cursor before the
                                // program starts, and the credits are expected to pick it up
                                // there.
                                adapter.attribute_at(adapter.cursor_column, adapter.cursor_row) = c.attribute_at_start;
                              }});
    ASSERT_EQ(run.result.exit_code, 0);
    const host::Adapter& adapter = host::last_adapter();
    ASSERT_EQ(adapter.mode, text_mode_80x25);
    EXPECT_EQ(row_text(adapter, 0), padded(first_credit_line));
    EXPECT_EQ(row_text(adapter, 1), padded(second_credit_line));
    for (int column = 0; column < 80; ++column) {
      // Past the end of each text the cells must keep the plain 0x07, so the credits may not
      // colour the whole row.
      EXPECT_EQ(adapter.attribute_at(column, 0), column < first_credit_line.length ? c.first_line : 0x07) << column;
      EXPECT_EQ(adapter.attribute_at(column, 1), column < second_credit_line.length ? c.second_line : 0x07) << column;
    }
    for (int row = 2; row < 25; ++row) EXPECT_EQ(row_text(adapter, row), std::string(80, ' ')) << row;
    EXPECT_EQ(adapter.cursor_column, 0);
    EXPECT_EQ(adapter.cursor_row, 2);
  }
  EXPECT_EQ(std::string(first_credit_line.chars, first_credit_line.length).find_first_not_of(' '), 18u);
  EXPECT_EQ(std::string(second_credit_line.chars, second_credit_line.length).find_first_not_of(' '), 12u);
}

TEST(FireIntro, CtrlBreakDuringTheRunEndsAfterTheFirstCreditLine) {
  // Both keys at once, and as a person presses them: Ctrl first, which ends the fire, then
  // Pause, whose E0 prefix passes the release wait while its break code is still on the way.
  for (const char* keys : {"1s:ctrl-break", "1s:lctrl:down,1500ms:pause:down,1600ms:pause:up,1700ms:lctrl:up"}) {
    IntroRun run = run_intro({.keys = keys});
    EXPECT_EQ(run.result.exit_code, 255) << keys;
    const host::Adapter& adapter = host::last_adapter();
    EXPECT_EQ(row_text(adapter, 0), padded(first_credit_line)) << keys;
    // The ^C stands where the second credit line would be, which shows that the run stopped
    // between the two lines.
    EXPECT_EQ(row_text(adapter, 1), padded("^C")) << keys;
    EXPECT_EQ(row_text(adapter, 2), std::string(80, ' ')) << keys;
  }
}

TEST(FireIntro, RefusedFrameBufferEndsWithError203InGraphicsMode) {
  // One byte less than the frame buffer needs, so the allocation has to fail.
  IntroRun run = run_intro({.keys = "1s:space", .memory = graphics_page_bytes - 1});
  EXPECT_EQ(run.result.exit_code, 203);
  // regex_match must cover the whole output, so nothing may be printed before or after the
  // message.
  EXPECT_TRUE(std::regex_match(run.result.dos_output, std::regex("Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
      << run.result.dos_output;
  EXPECT_EQ(run.frames(), 0);
  const host::Adapter& adapter = host::last_adapter();
  EXPECT_EQ(adapter.mode, graphics_mode_320x200);
  // The full palette in the DAC shows that it was loaded before the buffer was asked for.
  for (int i = 0; i < 256; ++i) {
    auto colour = fire_model::palette_entry(i);
    EXPECT_EQ(adapter.dac[i].red, colour[0]) << i;
    EXPECT_EQ(adapter.dac[i].green, colour[1]) << i;
    EXPECT_EQ(adapter.dac[i].blue, colour[2]) << i;
  }
  // rfind with position 0 gives 0 only for a name that begins with write, so this rules out all
  // such operations.
  for (const auto& operation : run.operations) EXPECT_NE(std::string(operation.name()).rfind("write", 0), 0u);

  // Exactly the frame buffer's size is enough.
  EXPECT_EQ(run_intro({.keys = "200ms:space", .memory = graphics_page_bytes}).result.exit_code, 0);
}

}  // namespace
