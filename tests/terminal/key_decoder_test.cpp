#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pc/keys.hpp"
#include "host/terminal/key_decoder.hpp"
#include "host/terminal/key_table.hpp"

namespace {

using namespace host::terminal;
using host::Key;
namespace keys = host::keys;

constexpr uint8_t shift = modifier_shift, alt = modifier_alt, ctrl = modifier_ctrl;
constexpr KeyAction tap = KeyAction::tap, press = KeyAction::press, release = KeyAction::release,
                    repeat = KeyAction::repeat, instant = KeyAction::instant;

// Replies from the terminal come out as inputs of other kinds and are left out here, so an empty
// result means no key, not that the decoder produced nothing.
std::vector<Keystroke> keystrokes(const std::vector<DecodedInput>& inputs) {
  std::vector<Keystroke> out;
  for (const DecodedInput& input : inputs) {
    if (input.kind == DecodedInput::Kind::keystroke) out.push_back(input.keystroke);
  }
  return out;
}

// Control bytes and everything from 0x7F up are written as hex, so a failure message does not send
// live escape sequences to the terminal running the tests: ESC [ A is shown as \x1B[A.
std::string printable(const std::string& bytes) {
  std::string out;
  // Through a signed char, 0xC3 would be negative and widen to FFFFFFC3 in the hex output.
  for (unsigned char c : bytes) {
    if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// An empty expected list says that the bytes must give no keystroke. The bytes are a std::string
// because one row holds a NUL, which would end a plain C string.
struct Case {
  std::string bytes;
  std::vector<Keystroke> expected;
};

// With events_reported false, a sequence such as ESC [ A is a tap; with it true, the same bytes
// are a press whose release is reported separately.
void check(const std::vector<Case>& cases, bool events_reported) {
  for (const Case& c : cases) {
    // A new decoder for each row keeps an unfinished sequence in one row from swallowing the start
    // of the next.
    KeyDecoder decoder;
    decoder.set_events_reported(events_reported);
    std::vector<DecodedInput> out;
    decoder.feed(c.bytes, out);
    // feed() holds a lone ESC back, as more may follow. Without this call the row for the Escape
    // key would get nothing.
    decoder.expire(out);
    std::vector<Keystroke> got = keystrokes(out);
    // A wrong count leaves check() here, which keeps the indexing below in range but also means
    // that the rows after it are not run.
    ASSERT_EQ(got.size(), c.expected.size()) << printable(c.bytes);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].key.make, c.expected[i].key.make) << printable(c.bytes) << " #" << i;
      EXPECT_EQ(got[i].key.extended, c.expected[i].key.extended) << printable(c.bytes) << " #" << i;
      EXPECT_EQ(got[i].modifiers, c.expected[i].modifiers) << printable(c.bytes) << " #" << i;
      EXPECT_EQ(got[i].action, c.expected[i].action) << printable(c.bytes) << " #" << i;
    }
  }
}

// The modifier number in a sequence is one more than the modifier bits: 2 is Shift, 3 is Alt, 5 is
// Ctrl, so ESC [ 1 ; 5 C is Ctrl+Right. Control bytes stand for the letter 0x60 above them: 0x01
// is Ctrl+A and 0x1A is Ctrl+Z.
TEST(KeyDecoder, TerminalBytesBecomeSetOneKeys) {
  // Byte 0x03 is the exception among the control bytes: it comes out as Ctrl with Pause and the
  // instant action, not as Ctrl with the C key. Two ESC bytes are two Escape taps, not Alt+Escape.
  check({
            {"a", {{Key{0x1E}, 0, tap}}},
            {"A", {{Key{0x1E}, shift, tap}}},
            {"1", {{Key{0x02}, 0, tap}}},
            {"!", {{Key{0x02}, shift, tap}}},
            {" ", {{keys::space, 0, tap}}},
            {"/", {{Key{0x35}, 0, tap}}},
            {"~", {{Key{0x29}, shift, tap}}},
            {"\r", {{keys::enter, 0, tap}}},
            {"\t", {{keys::tab, 0, tap}}},
            {"\x7f", {{keys::backspace, 0, tap}}},
            {"\x01", {{Key{0x1E}, ctrl, tap}}},
            {"\x1a", {{Key{0x2C}, ctrl, tap}}},
            {std::string(1, '\0'), {{keys::space, ctrl, tap}}},
            {"\x03", {{host::keys::pause, ctrl, instant}}},
            {"\x1b", {{keys::escape, 0, tap}}},
            {"\x1bx", {{Key{0x2D}, alt, tap}}},
            {"\x1b\x1b", {{keys::escape, 0, tap}, {keys::escape, 0, tap}}},
            {"\x1b[A", {{keys::up, 0, tap}}},
            {"\x1b[B", {{keys::down, 0, tap}}},
            {"\x1b[C", {{keys::right, 0, tap}}},
            {"\x1b[D", {{keys::left, 0, tap}}},
            {"\x1bOA", {{keys::up, 0, tap}}},
            {"\x1b[1;5C", {{keys::right, ctrl, tap}}},
            {"\x1b[1;2D", {{keys::left, shift, tap}}},
            {"\x1b[1;3A", {{keys::up, alt, tap}}},
            {"\x1b[H", {{keys::home, 0, tap}}},
            {"\x1b[F", {{keys::end, 0, tap}}},
            {"\x1b[1~", {{keys::home, 0, tap}}},
            {"\x1b[2~", {{keys::insert, 0, tap}}},
            {"\x1b[3~", {{keys::del, 0, tap}}},
            {"\x1b[5~", {{keys::page_up, 0, tap}}},
            {"\x1b[6~", {{keys::page_down, 0, tap}}},
            {"\x1bOP", {{Key{0x3B}, 0, tap}}},
            {"\x1bOS", {{Key{0x3E}, 0, tap}}},
            {"\x1b[15~", {{Key{0x3F}, 0, tap}}},
            {"\x1b[21~", {{Key{0x44}, 0, tap}}},
            {"\x1b[23~", {{keys::f11, 0, tap}}},
            {"\x1b[24;5~", {{keys::f12, ctrl, tap}}},
            {"\x1b[Z", {{keys::tab, shift, tap}}},
            {"\x1bOM", {{keys::kp_enter, 0, tap}}},
            {"\x1bOq", {{Key{0x4F}, 0, tap}}},
            {"\x1b[27;5;97~", {{Key{0x1E}, ctrl, tap}}},
            {"ab", {{Key{0x1E}, 0, tap}, {Key{0x30}, 0, tap}}},
            {"\xc3\xa9", {}},       // a character no US key types
            {"\x1b[200~", {}},      // bracketed paste start: no key
            {"\x1b[?1;2c", {}},     // a reply, not a key
        },
        false);
}

// The number after the colon is the event: 2 is a repeat, 3 a release, and none at all a press. A
// modifier key's own report has no modifiers, although the terminal counts the key among them:
// 57441;2 is left Shift with modifiers 0.
TEST(KeyDecoder, KittyReportsPressRepeatAndRelease) {
  // Ctrl+C becomes the instant break on its press alone, while the Pause key held with Ctrl stays
  // an ordinary press.
  check({
            {"\x1b[97u", {{Key{0x1E}, 0, press}}},
            {"\x1b[97;1:2u", {{Key{0x1E}, 0, repeat}}},
            {"\x1b[97;1:3u", {{Key{0x1E}, 0, release}}},
            {"\x1b[97;2u", {{Key{0x1E}, shift, press}}},
            {"\x1b[32;1:3u", {{keys::space, 0, release}}},
            {"\x1b[27u", {{keys::escape, 0, press}}},
            {"\x1b[13;1:3u", {{keys::enter, 0, release}}},
            {"\x1b[57441;2u", {{keys::left_shift, 0, press}}},
            {"\x1b[57448;5:3u", {{keys::right_ctrl, 0, release}}},
            {"\x1b[57399u", {{Key{0x52}, 0, press}}},
            {"\x1b[57414u", {{keys::kp_enter, 0, press}}},
            {"\x1b[1;1:3A", {{keys::up, 0, release}}},
            {"\x1b[A", {{keys::up, 0, press}}},
            {"\x1b[5;1:3~", {{keys::page_up, 0, release}}},
            {"\x1b[57362u", {{host::keys::pause, 0, press}}},
            {"\x1b[57362;5u", {{host::keys::pause, ctrl, press}}},
            {"\x1b[99;5u", {{host::keys::pause, ctrl, instant}}},
            {"\x1b[99;5:3u", {}},  // Ctrl-C acted on once: its release is dropped
            {"\x1b[99;5:2u", {}},
            {"a", {{Key{0x1E}, 0, tap}}},  // plain bytes still report no release
        },
        true);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsHeldUntilComplete) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  decoder.feed("\x1b[1;", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.waiting());
  // Joined to the held bytes this is ESC [ 1 ; 5 A, Ctrl+Up. Had the first part been forgotten, it
  // would be typed as a 5 and a capital A.
  decoder.feed("5A", out);
  ASSERT_EQ(keystrokes(out).size(), 1u);
  EXPECT_EQ(keystrokes(out)[0], (Keystroke{keys::up, ctrl, tap}));
  EXPECT_FALSE(decoder.waiting());

  out.clear();
  decoder.feed("\x1b", out);
  EXPECT_TRUE(out.empty()) << "a lone ESC may start a sequence";
  decoder.feed("OP", out);
  ASSERT_EQ(keystrokes(out).size(), 1u);
  EXPECT_EQ(keystrokes(out)[0].key, Key{0x3B});

  out.clear();
  // E2 82 AC is one three-byte character, cut here after its second byte.
  decoder.feed("\xe2\x82", out);
  // The literal is in two pieces because a hex escape takes every hex digit after it, and the b
  // would become part of the number.
  decoder.feed("\xac" "b", out);
  ASSERT_EQ(keystrokes(out).size(), 1u) << "a split UTF-8 character is skipped whole";
  EXPECT_EQ(keystrokes(out)[0].key, Key{0x30});
}

TEST(KeyDecoder, LoneEscapeIsEscapeOnlyOnceNothingFollowsInTime) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  decoder.feed("\x1b", out);
  EXPECT_TRUE(keystrokes(out).empty());
  decoder.expire(out);
  ASSERT_EQ(keystrokes(out).size(), 1u);
  EXPECT_EQ(keystrokes(out)[0], (Keystroke{keys::escape, 0, tap}));
  EXPECT_FALSE(decoder.waiting());

  out.clear();
  // ESC [ is both the start of a sequence and what Alt+[ sends; only the silence after it tells
  // the two apart.
  decoder.feed("\x1b[", out);
  decoder.expire(out);
  ASSERT_EQ(keystrokes(out).size(), 1u) << "ESC [ with nothing after it is Alt+[";
  EXPECT_EQ(keystrokes(out)[0], (Keystroke{Key{0x1A}, alt, tap}));
}

// Numbers past any key's are not wrapped into one: the whole sequence is dropped, and the
// bytes after it decode as usual.
TEST(KeyDecoder, OutOfRangeParametersDropTheSequence) {
  // The twenty-digit number is larger than 64 bits can hold too, so a wider integer would not be
  // enough to tell it from a real key. The letter after that sequence must still be decoded.
  check({
            {"\x1b[4294967395;5u", {}},          // 2^32 + 99: Ctrl+C if wrapped
            {"\x1b[99;4294967301u", {}},         // modifiers 2^32 + 5: Ctrl if wrapped
            {"\x1b[27;4294967301;99~", {}},
            {"\x1b[1;4294967298A", {}},
            {"\x1b[1114112u", {}},              // one past the last code point
            {"\x1bO4294967297P", {}},           // SS3 modifiers 2^32 + 1
            {"\x1b[99999999999999999999;5ua", {{Key{0x1E}, 0, tap}}},
            {"\x1b[1;5C", {{keys::right, ctrl, tap}}},  // in range: still a key
        },
        false);
}

// The longest sequence kept decodes; one byte more and it is dropped, whatever follows.
TEST(KeyDecoder, SequencesPastTheLongestAreDropped) {
  // Length counts the whole sequence, ESC and introducer included, and must be at least 2 plus the
  // size of the end. For length 8 and the end 1;5C, two zeros go in: ESC [ 0 0 1 ; 5 C. Leading
  // zeros leave the parameter's value alone, so only the length differs between the rows.
  const auto padded = [](char introducer, size_t length, const std::string& end) {
    return std::string("\x1b") + introducer + std::string(length - 2 - end.size(), '0') + end;
  };
  // The x after each overlong sequence shows that its final byte was still recognised as the end:
  // one key comes out, neither none nor the sequence's tail as text.
  check({
            {padded('[', longest_escape, "1;5C"), {{keys::right, ctrl, tap}}},
            {padded('[', longest_escape + 1, "1;5C") + "x", {{Key{0x2D}, 0, tap}}},
            {padded('O', longest_escape, "5P"), {{Key{0x3B}, ctrl, tap}}},
            {padded('O', longest_escape + 1, "5P") + "x", {{Key{0x2D}, 0, tap}}},
        },
        false);
}

// An endless sequence, as a stream of reads: nothing comes of it, the decoder keeps only
// what a sequence may hold, and the first byte after its end is a key again.
TEST(KeyDecoder, EndlessSequenceIsDroppedAsItComes) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  decoder.feed("\x1b[", out);
  // A semicolon separates parameters and cannot end a sequence, so 8192 reads of 512 bytes all
  // belong to the same one.
  const std::string chunk(512, ';');
  for (int read = 0; read < 8192; ++read) decoder.feed(chunk, out);  // 4 MB
  EXPECT_TRUE(out.empty());
  // Still waiting although the sequence is already lost: its end has to be found before bytes
  // count as keys again.
  EXPECT_TRUE(decoder.waiting());
  decoder.feed("Ab", out);  // its final byte, then a key
  EXPECT_EQ(keystrokes(out), (std::vector<Keystroke>{{Key{0x30}, 0, tap}}));
  EXPECT_FALSE(decoder.waiting());

  // One that stops without its final byte is given up when nothing more comes in time.
  out.clear();
  // Unlike the short ESC [ that expires into Alt+[, this one must expire into nothing. The letter
  // a fed afterwards would itself be a valid final byte, so getting it as a key proves that the
  // decoder has left the sequence.
  decoder.feed("\x1b[" + std::string(1000, '1'), out);
  decoder.expire(out);
  EXPECT_FALSE(decoder.waiting());
  decoder.feed("a", out);
  EXPECT_EQ(keystrokes(out), (std::vector<Keystroke>{{Key{0x1E}, 0, tap}}));
}

// Both replies arrive in one read and must come out in the order they were sent. The number in the
// first is passed on as the flags: 11 is 1 + 2 + 8, three flags set at once.
TEST(KeyDecoder, RepliesToTheQueriesAreTold) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  decoder.feed("\x1b[?11u\x1b[?62;22c", out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, DecodedInput::Kind::keyboard_flags);
  EXPECT_EQ(out[0].flags, 11u);
  EXPECT_EQ(out[1].kind, DecodedInput::Kind::device_attributes);
}

// The terminal's name, from XTVERSION or XTGETTCAP's TN, and whether its device attributes
// list sixel (4 as a whole parameter); a name reply that says nothing is dropped, never typed,
// and ESC P before anything else stays Alt+P.
TEST(KeyDecoder, NamesAndSixelAreTold) {
  const struct {
    std::string bytes;
    DecodedInput::Kind kind;
    std::string name;
    unsigned flags;
    size_t keystrokes;
  } cases[] = {
      {"\x1bP>|tmux 3.3a\x1b\\", DecodedInput::Kind::terminal_name, "tmux 3.3a", 0, 0},
      {"\x1bP1+r544E=6D6C7465726D\x1b\\", DecodedInput::Kind::terminal_name, "mlterm", 1, 0},
      {"\x1bP0+r544E\x1b\\", DecodedInput::Kind::keystroke, "", 0, 0},   // TN unknown
      {"\x1bP1+r544E=6D6Cxx\x1b\\", DecodedInput::Kind::keystroke, "", 0, 0},  // not hex
      {"\x1b[?63;1;2;4;6;9c", DecodedInput::Kind::device_attributes, "", 1, 0},
      {"\x1b[?62;22;44c", DecodedInput::Kind::device_attributes, "", 0, 0},
      {"\x1bPx", DecodedInput::Kind::keystroke, "", 0, 2},  // Alt+P, then x
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(printable(c.bytes));
    KeyDecoder decoder;
    std::vector<DecodedInput> out;
    decoder.feed(c.bytes, out);
    decoder.expire(out);
    EXPECT_EQ(keystrokes(out).size(), c.keystrokes);
    if (c.kind == DecodedInput::Kind::keystroke) {
      EXPECT_EQ(out.size(), c.keystrokes) << "a reply told";
      continue;
    }
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, c.kind);
    EXPECT_EQ(out[0].name, c.name);
    EXPECT_EQ(out[0].flags, c.flags);
  }
}

// The kitty graphics reply, whole or split across reads, OK or not; Alt with _ stays a key,
// and a reply too long to be one is dropped, never typed.
TEST(KeyDecoder, GraphicsRepliesAreToldAndNeverTyped) {
  const struct {
    std::vector<std::string> reads;
    std::vector<unsigned> replies;  // graphics_reply flags, in order
    size_t keystrokes;
  } cases[] = {
      {{"\x1b_Gi=31;OK\x1b\\"}, {1}, 0},
      {{"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\"}, {0}, 0},
      {{"\x1b_Gi=31;O", "K\x1b", "\\a"}, {1}, 1},
      {{"\x1b_"}, {}, 1},                                 // Alt+_ alone
      {{"\x1b_x"}, {}, 2},                                // Alt+_, then x
      {{"\x1b_G" + std::string(600, 'i') + "a"}, {}, 0},  // no end in sight
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(printable(c.reads[0]));
    KeyDecoder decoder;
    std::vector<DecodedInput> out;
    for (const std::string& bytes : c.reads) decoder.feed(bytes, out);
    decoder.expire(out);
    std::vector<unsigned> replies;
    for (const DecodedInput& input : out)
      if (input.kind == DecodedInput::Kind::graphics_reply) replies.push_back(input.flags);
    EXPECT_EQ(replies, c.replies);
    EXPECT_EQ(keystrokes(out).size(), c.keystrokes);
  }
}

}  // namespace
