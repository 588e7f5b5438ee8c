/*
 * Feeds small hand-made pictures to the frame encoder and compares the escape sequences it
 * appends, byte for byte in nearly all tests. A TerminalState carries the cursor and pen from one
 * call to the next, so a test first encodes a picture with no predecessor and then passes that
 * picture as the previous one with the same state. The expected strings thus depend on where the
 * last output left the cursor, often in the last column with a wrap pending. Pen codes, their
 * predicted length and UTF-8 output are also tested directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/terminal/frame_encoder.hpp"

namespace {

using namespace host::terminal;

// In 24-bit colour, white and black still go out as palette entries 231 and 16, while red goes out
// as 38;2;255;0;0. The expected strings below rely on this.
constexpr TermColour white = 0xFFFFFF, black = 0x000000, red = 0xFF0000, blue = 0x0000AA;

// A picture of `text` rows, every cell in one pair of colours.
CellPicture picture(std::initializer_list<const char*> rows, TermColour fg = white, TermColour bg = black) {
  CellPicture p;
  p.rows = static_cast<uint16_t>(rows.size());
  // The first row sets the width, so there must be at least one row and all must be equally long;
  // otherwise the cells would not line up with at().
  p.columns = static_cast<uint16_t>(std::string(*rows.begin()).size());
  for (const char* row : rows) {
    for (const char* c = row; *c != 0; ++c) p.cells.push_back(make_cell(static_cast<char32_t>(*c), fg, bg));
  }
  return p;
}

// Returns the bytes of this call alone, while `state` is updated in place. Calls must therefore
// follow the order in which a terminal would receive their output.
std::string encode(const CellPicture* previous, const CellPicture& next, TerminalState& state,
                   ColourDepth depth = ColourDepth::truecolour) {
  std::string out;
  encode_picture(previous, next, depth, state, out);
  return out;
}

TEST(FrameEncoder, FirstPictureClearsAndDrawsWithAColourCodeOnlyWhereTheColourChanges) {
  CellPicture p = picture({"ABC"});
  p.at(2, 0) = make_cell(U'C', red, black);
  TerminalState state;
  // A and B share one colour code. C changes the foreground only, so its code leaves the
  // background out.
  EXPECT_EQ(encode(nullptr, p, state),
            "\x1b[0m\x1b[2J\x1b[H\x1b[38;5;231;48;5;16mAB\x1b[38;2;255;0;0mC");
}

TEST(FrameEncoder, OnlyChangedCellsAreSent) {
  CellPicture first = picture({"ABCDEFGHIJ", "KLMNOPQRST"});
  TerminalState state;
  encode(nullptr, first, state);
  EXPECT_EQ(encode(&first, first, state), "") << "an unchanged picture sends nothing";

  CellPicture second = first;
  // The cursor is still in row 1, where the first picture ended, so a carriage return and four
  // steps right reach column 4 in fewer bytes than an absolute move. Writing x then leaves the
  // cursor on column 5, where the next change falls.
  second.at(4, 1) = make_cell(U'x', white, black);
  EXPECT_EQ(encode(&first, second, state), "\r\x1b[4Cx") << "from the wrap the last cell left pending";

  CellPicture third = second;
  third.at(5, 1) = make_cell(U'y', red, black);
  EXPECT_EQ(encode(&second, third, state), "\x1b[38;2;255;0;0my") << "the cursor is already there";
}

TEST(FrameEncoder, CursorMovesOnlyOverGapsAndShortGapsAreSentAgain) {
  CellPicture first = picture({"....................", "...................."});
  TerminalState state;
  encode(nullptr, first, state);
  CellPicture next = first;
  next.at(2, 0) = make_cell(U'a', white, black);
  next.at(4, 0) = make_cell(U'b', white, black);   // one unchanged cell between: sent again
  next.at(16, 0) = make_cell(U'c', white, black);  // eleven between: moved over
  next.at(16, 1) = make_cell(U'd', white, black);  // just below: line feed and one step back
  // Sending the dot again costs one byte against three for a step right, while eleven dots would
  // cost more than the five bytes of \x1b[11C. After c the cursor is on column 17, and a line feed
  // keeps the column, so one step back reaches d. Positions in \x1b[1;3H count from 1.
  EXPECT_EQ(encode(&first, next, state), "\x1b[1;3Ha.b\x1b[11Cc\n\x1b[Dd");
}

TEST(FrameEncoder, BlankCellsIgnoreTheForeground) {
  CellPicture first = picture({"AB"});
  TerminalState state;
  encode(nullptr, first, state);
  CellPicture next = first;
  next.at(1, 0) = make_cell(U' ', red, black);  // a blank in another foreground
  // No red is sent: the blank goes out with the white on black pen already set.
  EXPECT_EQ(encode(&first, next, state), "\r\x1b[C ");
  // This change is never sent to the terminal. That does no harm here, because the next call
  // compares two pictures that differ only in a blank's foreground and has nothing to draw.
  next.at(0, 0) = make_cell(U' ', red, blue);
  CellPicture after = next;
  after.at(0, 0) = make_cell(U' ', white, blue);
  EXPECT_EQ(encode(&next, after, state), "") << "a blank is the same blank in any foreground";
}

TEST(FrameEncoder, ColourCodesAtEachDepth) {
  struct Case {
    ColourDepth depth;
    TermColour fg, bg;
    // The basic colours 0 to 7 become 30 to 37 in front and 40 to 47 behind, and 8 to 15 become 90
    // to 97 and 100 to 107: 9 on 4 gives 91;44, and 1 on 12 gives 31;104.
    const char* sgr;
  } cases[] = {
      {ColourDepth::truecolour, 0x0A0B0C, 0x102030, "\x1b[38;2;10;11;12;48;2;16;32;48m"},
      // Black and white are the same cube entries everywhere; the cube between is not.
      {ColourDepth::truecolour, 0xFFFFFF, 0x000000, "\x1b[38;5;231;48;5;16m"},
      {ColourDepth::truecolour, 0x5F87AF, 0x080808, "\x1b[38;2;95;135;175;48;2;8;8;8m"},
      {ColourDepth::palette256, 196, 16, "\x1b[38;5;196;48;5;16m"},
      {ColourDepth::basic16, 9, 4, "\x1b[91;44m"},
      {ColourDepth::basic16, 1, 12, "\x1b[31;104m"},
      {ColourDepth::basic16, 15, 7, "\x1b[97;47m"},
  };
  for (const Case& c : cases) {
    TerminalState state;
    // With a known pen only the differences are sent; an unknown one would put a reset in front of
    // every expected code.
    state.pen_known = true;
    std::string out;
    encode_pen(c.fg, c.bg, false, true, c.depth, state, out);
    EXPECT_EQ(out, c.sgr);
    out.clear();
    encode_pen(c.fg, c.bg, false, true, c.depth, state, out);
    EXPECT_EQ(out, "") << "the same pen again sends nothing";
  }
}

TEST(FrameEncoder, BlinkAndAnUnknownPen) {
  TerminalState state;
  std::string out;
  encode_pen(white, black, true, true, ColourDepth::truecolour, state, out);
  EXPECT_EQ(out, "\x1b[0;5;38;5;231;48;5;16m") << "an unknown pen is reset first";
  out.clear();
  // Only the blinking differs from the pen just set, so 25 ends it and the colours are not
  // repeated.
  encode_pen(white, black, false, true, ColourDepth::truecolour, state, out);
  EXPECT_EQ(out, "\x1b[25m");
}

TEST(FrameEncoder, TextCursorShownWhereThePictureHasIt) {
  CellPicture first = picture({"ABCD"});
  TerminalState state;
  encode(nullptr, first, state);
  CellPicture with_cursor = first;
  with_cursor.cursor_shown = true;
  with_cursor.cursor_column = 1;
  // No cell changes, so the output is only the cursor's: it is moved first and shown afterwards,
  // which keeps it from appearing at its old place. Hiding it needs no move.
  EXPECT_EQ(encode(&first, with_cursor, state), "\r\x1b[C\x1b[?25h");
  EXPECT_EQ(encode(&with_cursor, first, state), "\x1b[?25l");
}

TEST(FrameEncoder, AnotherSizeIsDrawnWhole) {
  CellPicture small = picture({"AB"});
  CellPicture large = picture({"ABC", "DEF"});
  TerminalState state;
  encode(nullptr, small, state);
  std::string out = encode(&small, large, state);
  // The reset has to come first because many terminals fill a cleared screen with the current
  // background. Each of the two sequences is four bytes long, hence the 8.
  EXPECT_EQ(out.substr(0, 8), "\x1b[0m\x1b[2J") << "colours reset, then the screen cleared";
  EXPECT_NE(out.find("ABC"), std::string::npos);
  EXPECT_NE(out.find("DEF"), std::string::npos);
}

TEST(FrameEncoder, PixelCellsTakeTheBlockThatKeepsThePensColours) {
  constexpr TermColour a = 0x102030, b = 0x405060, c = 0x708090, d = 0xA0B0C0;
  CellPicture p;
  p.columns = 6;
  p.rows = 1;
  p.pixels = true;
  // A cell can be drawn as an upper block or, with the colours swapped, as a lower one, and the
  // cheaper choice keeps a colour of the pen. From a over b, the cell b over c becomes a lower
  // block in c, so only the foreground changes. The default background is an exception: as a
  // foreground, the default is another colour, so it must stay behind even though the swap would
  // be shorter.
  p.cells = {make_cell(upper_half_block, a, b), make_cell(upper_half_block, b, c), make_cell(upper_half_block, c, c),
             make_cell(upper_half_block, d, c), make_cell(upper_half_block, d, default_colour),
             make_cell(upper_half_block, default_colour, default_colour)};
  TerminalState state;
  std::string out = encode(nullptr, p, state);
  const std::string expected = std::string("\x1b[0m\x1b[2J\x1b[H") +
                               "\x1b[38;2;16;32;48;48;2;64;80;96m\u2580"  // a over b
                               "\x1b[38;2;112;128;144m\u2584"             // b over c: c below, b kept behind
                               "\u2588"                                    // c over c: c is the pen already
                               "\x1b[48;2;160;176;192m\u2584"             // d over c: c kept in front
                               "\x1b[38;2;160;176;192;49m\u2580";         // the default colour stays behind
  // The last cell, both halves in the default colours, is what the cleared screen shows.
  EXPECT_EQ(out, expected);
}

TEST(FrameEncoder, AfterTheLastColumnACarriageReturnStartsTheNextRow) {
  CellPicture first = picture({"abcd", "efgh", "ijkl"});
  TerminalState state;
  encode(nullptr, first, state);
  CellPicture next = first;
  next.at(3, 0) = make_cell(U'D', white, black);
  next.at(0, 1) = make_cell(U'E', white, black);
  next.at(3, 1) = make_cell(U'H', white, black);
  next.at(1, 2) = make_cell(U'J', white, black);
  // The wrap pending after D and H is left by a carriage return, never by a relative move;
  // the two unchanged cells between E and H are shorter sent again than moved over.
  EXPECT_EQ(encode(&first, next, state), "\x1b[1;4HD\r\nEfgH\r\n\x1b[CJ");
}

TEST(FrameEncoder, Utf8) {
  struct Case {
    char32_t code;
    const char* bytes;
  } cases[] = {{U'A', "A"}, {0x00B5, "\xc2\xb5"}, {0x2580, "\xe2\x96\x80"}, {0x1F600, "\xf0\x9f\x98\x80"}};
  for (const Case& c : cases) {
    std::string out;
    append_utf8(c.code, out);
    EXPECT_EQ(out, c.bytes) << std::hex << static_cast<uint32_t>(c.code);
  }
}

}  // namespace

namespace {

// pen_length has to agree with encode_pen to the byte for each pairing of case and pen, including
// a length of 0 when the third pen already matches the first case.
TEST(FrameEncoder, PenLengthIsWhatEncodePenAppends) {
  struct Case {
    ColourDepth depth;
    TermColour fg, bg;
    bool blink, foreground_matters, pen_known;
  } cases[] = {
      {ColourDepth::truecolour, 0x0A0B0C, 0x102030, false, true, true},
      {ColourDepth::truecolour, 0xFFFFFF, 0x000000, true, true, false},
      {ColourDepth::truecolour, default_colour, 0x64C8FF, false, true, true},
      {ColourDepth::truecolour, 0x010203, default_colour, false, false, true},
      {ColourDepth::palette256, 196, 7, true, true, true},
      {ColourDepth::palette256, 16, default_colour, false, true, false},
      {ColourDepth::basic16, 15, 12, false, true, true},
      {ColourDepth::basic16, 3, 9, true, true, false},
  };
  // From a pen that differs in every way, in one way, and not at all.
  const TerminalState pens[] = {
      {true, 0x123456, 0x654321, false},
      {true, 0x0A0B0C, 0x000000, true},
      {true, 0x0A0B0C, 0x102030, false},
      {},
  };
  for (const Case& c : cases) {
    // The pen is copied for each pairing, because encode_pen changes it and the next case must
    // start from the table's values again.
    for (TerminalState pen : pens) {
      if (!c.pen_known) pen.pen_known = false;
      std::string out;
      // The length is taken before encoding; afterwards the pen would already match and the
      // prediction would be for a pen that needs no code.
      const size_t predicted = pen_length(c.fg, c.bg, c.blink, c.foreground_matters, c.depth, pen);
      encode_pen(c.fg, c.bg, c.blink, c.foreground_matters, c.depth, pen, out);
      EXPECT_EQ(predicted, out.size()) << out;
    }
  }
}

}  // namespace
