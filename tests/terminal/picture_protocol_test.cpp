// The picture protocols on their own: which one the terminal's answers choose, where the
// picture goes under each one's rule, tmux's wrapping and its end when a write stops short,
// and the inline image's PNG and the sixel picture decoded back.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>

#include "host/terminal/inline_images.hpp"
#include "host/terminal/kitty_graphics.hpp"
#include "host/terminal/picture_choice.hpp"
#include "host/terminal/sixel_pictures.hpp"
#include "host/terminal/tmux_passthrough.hpp"
#include "png_file.hpp"
#include "program_run.hpp"

namespace {

using namespace host;
using namespace host::terminal;

// A picture whose every pixel differs from its neighbours.
RgbPicture small_picture(uint16_t width, uint16_t height) {
  RgbPicture picture{width, height, {}};
  // The multiplier is odd, so multiplying modulo 2^24 maps different indexes to different colours:
  // no colour repeats in a picture of up to 2^24 pixels. The sixel test relies on this when it
  // takes the number of pixels as the number of colours.
  for (uint32_t i = 0; i < uint32_t(width) * height; ++i) picture.pixels.push_back((i * 0x3B1F47u) & 0xFFFFFF);
  return picture;
}

// Sets the enlarged size and leaves position and cell size at their defaults, which is enough for
// tests that look at the encoded bytes and not at where the picture lands.
PicturePlacement placed(const RgbPicture& picture, unsigned factor) {
  PicturePlacement placement;
  placement.factor = factor;
  placement.width = picture.width * factor;
  placement.height = picture.height * factor;
  return placement;
}

TEST(PictureChoice, AnswersChooseTheProtocol) {
  // Both helpers take the answers by value and return the changed copy, so they can be nested in
  // the table without altering the answers the other cases share.
  auto kitty = [](TerminalAnswers a) { return a.kitty_graphics = true, a; };
  auto sixel = [](TerminalAnswers a) { return a.sixel = true, a; };
  TerminalAnswers answered;
  answered.answered = true;
  TerminalAnswers wezterm = answered, mlterm = answered, iterm = answered, other = answered, screen = answered;
  wezterm.version = "WezTerm 20230712-072601-f4abf8fd";
  mlterm.name = "mlterm";
  // The arguments are TERM, TERM_PROGRAM and MLTERM. An empty MLTERM must not count as mlterm, and
  // a TERM that starts with "screen." must keep the other two from choosing a protocol, since they
  // may describe the terminal outside.
  iterm.take_environment("xterm-256color", "iTerm.app", nullptr);
  other.take_environment("xterm-256color", "vscode", "");
  screen.take_environment("screen.xterm-256color", "WezTerm", "3.9.0");
  const struct {
    const char* what;
    TerminalAnswers answers;
    bool through_tmux, insisted;
    const char* chosen;  // the inner protocol's class, or "" for cells
  } cases[] = {
      {"kitty graphics first", sixel(kitty(wezterm)), false, false, typeid(KittyGraphics).name()},
      {"inline images by XTVERSION", sixel(wezterm), false, false, typeid(InlineImages).name()},
      {"inline images by TN", sixel(mlterm), false, false, typeid(InlineImages).name()},
      {"inline images by TERM_PROGRAM", iterm, false, false, typeid(InlineImages).name()},
      {"another program, MLTERM empty", sixel(other), false, false, typeid(SixelPictures).name()},
      {"the variables through screen", screen, false, true, ""},
      {"sixel", sixel(answered), false, false, typeid(SixelPictures).name()},
      {"none", answered, false, true, ""},
      {"through tmux", sixel(answered), true, false, typeid(SixelPictures).name()},
      {"tmux passing nothing", TerminalAnswers{}, true, false, ""},
      {"tmux passing nothing, pixels insisted on", TerminalAnswers{}, true, true, typeid(KittyGraphics).name()},
      {"tmux passing answers without pictures, insisted on", answered, true, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<PictureProtocol> protocol = choose_pictures(c.answers, c.through_tmux, c.insisted);
    // An empty class name stands for cells, for which choose_pictures returns null; there is
    // nothing to encode then.
    if (*c.chosen == 0) {
      EXPECT_EQ(protocol, nullptr);
      continue;
    }
    ASSERT_NE(protocol, nullptr);
    EXPECT_EQ(protocol->needs_cursor_settled(), c.through_tmux);
    // Through tmux, the inner protocol's bytes come wrapped: what it draws tells it apart.
    std::string bytes;
    // Two rows use just the two lowest bits of a sixel, so the picture's data stays within '?' to
    // 'B' and cannot contain the "_G" that marks kitty graphics below. A taller picture could
    // break that test.
    protocol->encode(small_picture(2, 2), placed(small_picture(2, 2), 1), bytes);
    const std::string kind = bytes.find("_G") != std::string::npos          ? typeid(KittyGraphics).name()
                             : bytes.find("]1337;File=") != std::string::npos ? typeid(InlineImages).name()
                                                                               : typeid(SixelPictures).name();
    EXPECT_EQ(kind, c.chosen);
    // rfind with position 0 matches at the start or not at all, so this asks whether the bytes
    // begin with tmux's opener, which must be so exactly when the case goes through tmux.
    EXPECT_EQ(bytes.rfind("\x1bPtmux;", 0) == 0, c.through_tmux);
  }
}

TEST(PicturePlacement, EachRuleEnlargesAndCentres) {
  // In the first case cells are 10 by 20 pixels. Factor 3 would need 960 of 800 pixels, so 2 is
  // taken: 640 by 400. The margins are 80 and 50, giving column 8, row 2 and 10 pixels left over
  // for y, which the whole-cells rule drops. With the last row kept free, 20 rows leave 380
  // pixels, too few for 400, so the factor falls to 1 and the 90 pixel margin gives row 4. Where
  // nothing fits, the placement stays at its defaults.
  const struct {
    const char* what;
    TerminalArea area;
    PlacementRule rule;
    PicturePlacement expected;  // factor, width, height, column, row, x, y, cell size
  } cases[] = {
      {"offset into the cell", {80, 25, 800, 500}, {}, {2, 640, 400, 8, 2, 0, 10, 10, 20}},
      {"whole cells", {80, 25, 800, 500}, {true, false}, {2, 640, 400, 8, 2, 0, 0, 10, 20}},
      {"last row free, room below", {80, 21, 800, 420}, {true, true}, {2, 640, 400, 8, 0, 0, 0, 10, 20}},
      {"last row free, none below", {80, 20, 800, 400}, {true, true}, {1, 320, 200, 24, 4, 0, 0, 10, 20}},
      {"too small", {80, 25, 300, 180}, {}, {}},
      {"no pixels said", {80, 25, 0, 0}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(place_picture(320, 200, c.area, c.rule), c.expected);
  }
}

// Undoes the wrapping: what the passthroughs carry, joined, and how many there were.
std::string unwrap(const std::string& bytes, int& passthroughs) {
  std::string inner;
  passthroughs = 0;
  for (size_t at = bytes.find("\x1bPtmux;"); at != std::string::npos; at = bytes.find("\x1bPtmux;", at)) {
    ++passthroughs;
    // The opener is seven bytes long. Bytes outside a passthrough are skipped, and one that is
    // never closed runs to the end of the input.
    for (at += 7; at < bytes.size(); ++at) {
      // The doubled escape has to be tested before the terminator: an inner "\x1b\\" arrives as
      // two escapes and a backslash, and its second escape would otherwise be taken for the
      // passthrough's end.
      if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '\x1b') {
        inner += bytes[++at];
      } else if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '\\') {
        at += 2;
        break;
      } else {
        inner += bytes[at];
      }
    }
  }
  return inner;
}

TEST(TmuxPassthrough, APictureIsOnePassthroughOfTheInnerBytesAndACutOneIsEnded) {
  // Large enough for several kitty chunks, of noise that zlib cannot shrink.
  const RgbPicture picture = small_picture(320, 200);
  const PicturePlacement placement = placed(picture, 1);
  std::string inner, wrapped;
  KittyGraphics().encode(picture, placement, inner);
  TmuxPassthrough tmux(std::make_unique<KittyGraphics>());
  tmux.encode(picture, placement, wrapped);
  // A kitty chunk brings two escapes, one opening it and one closing it. The count guards against
  // a picture so small that wrapping several chunks together would go untested.
  ASSERT_GT(std::count(inner.begin(), inner.end(), '\x1b'), 6) << "one chunk only";
  int passthroughs = 0;
  EXPECT_EQ(unwrap(wrapped, passthroughs), inner);
  EXPECT_EQ(passthroughs, 1);

  // Cut anywhere, the passthrough is sent to its end and the transfer ended after it.
  for (size_t at : {size_t(1), size_t(9), wrapped.size() / 2, wrapped.size() - 1}) {
    SCOPED_TRACE(at);
    // finish_cut is given the whole output and how much of it was written, and returns what must
    // still follow. Joined, the two are what the terminal would receive.
    const std::string sent = wrapped.substr(0, at) + tmux.finish_cut(wrapped, at);
    const std::string carried = unwrap(sent, passthroughs);
    EXPECT_EQ(sent.rfind("\x1b\\"), sent.size() - 2);
    EXPECT_EQ(carried.rfind("\x1b_Gm=0;"), carried.rfind("\x1b_G")) << "the transfer is left open";
  }
  EXPECT_EQ(tmux.finish_cut(wrapped, wrapped.size()), "") << "a whole picture needs no end";
  // The inner command's escapes are doubled, the last pair being its own terminator. q=2 keeps the
  // terminal from replying, as a reply would arrive among the keys.
  EXPECT_EQ(tmux.removal(), "\x1bPtmux;\x1b\x1b_Ga=d,d=I,i=1,q=2\x1b\x1b\\\x1b\\");
}

TEST(InlineImages, TheImageIsThePictureEnlargedAsAPng) {
  const RgbPicture picture = small_picture(5, 3);
  std::string bytes;
  InlineImages().encode(picture, placed(picture, 3), bytes);
  const std::string start = "\x1b]1337;File=inline=1;size=";
  ASSERT_EQ(bytes.rfind(start, 0), 0u);
  EXPECT_NE(bytes.find(";width=15px;height=9px;preserveAspectRatio=0:"), std::string::npos);
  ASSERT_EQ(bytes.rfind("\x1b\\"), bytes.size() - 2);

  const std::string png = rgb_png(enlarged_rgb(picture, 3), 15, 9);
  // The size field counts the PNG's own bytes, before base64 makes them longer.
  EXPECT_NE(bytes.find("size=" + std::to_string(png.size()) + ";"), std::string::npos);
  test_support::TemporaryDirectory folder;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before read_png opens it.
  std::ofstream(folder.file("image.png"), std::ios::binary) << png;
  std::string error;
  std::optional<test_support::PngFile> read = test_support::read_png(folder.file("image.png"), &error);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(read->width, 15);
  ASSERT_EQ(read->height, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 15; ++x) EXPECT_EQ(read->at(x, y), picture.pixels[size_t(y / 3) * 5 + x / 3]) << x << "," << y;
}

// A sixel picture drawn back: its registers (percentages, back to 8 bits) and its bands;
// `defined` counts the registers it sets.
RgbPicture decode_sixel(const std::string& bytes, unsigned& defined) {
  RgbPicture picture;
  size_t at = bytes.find('q');
  unsigned width = 0, height = 0;
  // Reads the size from the raster attributes. Without them the empty picture is returned, and the
  // caller's size checks fail.
  if (sscanf(bytes.c_str() + at + 1, "\"1;1;%u;%u", &width, &height) != 2) return picture;
  picture.width = static_cast<uint16_t>(width);
  picture.height = static_cast<uint16_t>(height);
  // Colours fill the low 24 bits, so a set top byte marks a pixel that no sixel has reached.
  picture.pixels.assign(size_t(width) * height, 0xFF000000);  // not drawn
  uint32_t registers[256] = {};
  unsigned colour = 0, x = 0, top = 0;
  defined = 0;
  auto number = [&](size_t& i) {
    unsigned value = 0;
    while (i < bytes.size() && isdigit(static_cast<unsigned char>(bytes[i]))) value = value * 10 + unsigned(bytes[i++] - '0');
    return value;
  };
  // Starts after the raster attributes and stops at the terminator's escape. The loop has no step
  // of its own: the branches move i past what they read.
  for (size_t i = bytes.find_first_not_of("\"0123456789;", at + 1); i < bytes.size() && bytes[i] != '\x1b';) {
    const char c = bytes[i];
    if (c == '#') {
      ++i;
      colour = number(i);
      // "#n" selects a register; followed by ";2;" and three percentages it also defines it. 50
      // percent becomes (12750 + 50) / 100 = 128.
      if (bytes.compare(i, 3, ";2;") == 0) {
        i += 3;
        unsigned channel[3];
        for (unsigned& level : channel) {
          level = (number(i) * 255 + 50) / 100;
          if (bytes[i] == ';') ++i;
        }
        registers[colour] = channel[0] << 16 | channel[1] << 8 | channel[2];
        ++defined;
      }
      continue;
    }
    unsigned count = 1;
    if (c == '!') {
      ++i;
      count = number(i);
    }
    const char sixel = bytes[i++];
    // '$' goes back to the left edge of the same band, so another colour can be laid over it,
    // while '-' goes down to the next six rows.
    if (sixel == '$') {
      x = 0;
    } else if (sixel == '-') {
      x = 0;
      top += 6;
    } else {
      // The character less 63 gives six bits, the lowest being the top row: 'B' is 3, the upper
      // two rows. Clear bits leave earlier colours alone, and the bounds cut off a last band that
      // reaches below the picture, as with 9 rows.
      for (unsigned n = 0; n < count; ++n, ++x)
        for (unsigned bit = 0; bit < 6; ++bit)
          if ((sixel - 63) >> bit & 1 && top + bit < height && x < width)
            picture.pixels[size_t(top + bit) * width + x] = registers[colour];
    }
  }
  return picture;
}

// One percent is 2.55 levels, so a channel sent as its nearest percentage is off by up to about
// 1.3 before it is rounded back, hence the two levels.
TEST(SixelPictures, EveryPixelComesBackWithinTwoLevelsOfItsColour) {
  const struct {
    const char* what;
    uint16_t width, height;
    unsigned factor;
  } cases[] = {
      {"a band and a part", 7, 9, 1},
      {"enlarged", 5, 4, 3},
      {"every register, enlarged", 16, 16, 2},
      {"more colours than registers: the nearest", 40, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RgbPicture picture = small_picture(c.width, c.height);
    std::string bytes;
    SixelPictures().encode(picture, placed(picture, c.factor), bytes);
    ASSERT_EQ(bytes.rfind(set_registers, 0), 0u);
    unsigned defined = 0;
    const RgbPicture shown = decode_sixel(bytes, defined);
    // One register for each colour: none merged, none left unused.
    EXPECT_EQ(defined, std::min<size_t>(picture.pixels.size(), 256));
    ASSERT_EQ(shown.width, c.width * c.factor);
    ASSERT_EQ(shown.height, c.height * c.factor);
    // Misses are counted and checked once per case, so that a broken encoder gives one failure and
    // not one for every pixel.
    size_t wrong = 0;
    // Past 256 colours a pixel takes the nearest register: further off, but drawn.
    const int tolerance = picture.pixels.size() > 256 ? 255 : 2;
    for (unsigned y = 0; y < shown.height; ++y)
      for (unsigned x = 0; x < shown.width; ++x) {
        const uint32_t want = picture.pixels[size_t(y / c.factor) * c.width + x / c.factor];
        const uint32_t got = shown.pixels[size_t(y) * shown.width + x];
        // An undrawn pixel fails here even when the tolerance is 255, which would let any colour
        // through.
        bool close = got >> 24 == 0;
        for (int shift = 0; shift <= 16; shift += 8)
          close = close && abs(int(want >> shift & 255) - int(got >> shift & 255)) <= tolerance;
        wrong += !close;
      }
    EXPECT_EQ(wrong, 0u);
  }
}

}  // namespace
