#include <gtest/gtest.h>

#include <vector>

#include "host/pc/keys.hpp"
#include "host/pc/keyboard.hpp"

namespace {

using host::Key;
using host::Keyboard;

constexpr Key escape{0x01, false};
constexpr Key a_key{0x1E, false};
constexpr Key left_shift{0x2A, false};
constexpr Key left_ctrl{0x1D, false};
constexpr Key up_arrow{0x48, true};
constexpr Key f1{0x3B, false};
constexpr uint64_t byte = host::keyboard_byte_ns;

TEST(Keyboard, PortShowsTheLastByteOfEachEvent) {
  Keyboard k;
  k.reset(false);
  EXPECT_EQ(k.port(), 0x9C) << "Enter's release, the key that started the program";
  k.key({escape, true}, 0);
  k.deliver_until(0);
  EXPECT_EQ(k.port(), 0x01);
  k.deliver_until(50 * byte);
  EXPECT_EQ(k.port(), 0x01) << "a held key reads as its make code on every read";
  k.key({escape, false}, 60 * byte);
  k.deliver_until(60 * byte);
  EXPECT_EQ(k.port(), 0x81);

  k.reset(true);
  EXPECT_EQ(k.port(), 0x1C) << "Enter still held";
}

TEST(Keyboard, ExtendedKeysSendE0First) {
  Keyboard k;
  k.reset(false);
  k.key({up_arrow, true}, 0);
  k.deliver_until(0);
  EXPECT_EQ(k.port(), 0xE0);
  k.deliver_until(byte);
  EXPECT_EQ(k.port(), 0x48);
  k.key({up_arrow, false}, 10 * byte);
  k.deliver_until(20 * byte);
  EXPECT_EQ(k.port(), 0xC8);
  ASSERT_FALSE(k.buffer_empty());
  EXPECT_EQ(k.take_keystroke(), 0x4800) << "character 0 with the scan code";
}

TEST(Keyboard, BufferHoldsFifteenKeystrokesAndModifiersStoreNothing) {
  Keyboard k;
  k.reset(false);
  uint64_t t = 0;
  for (int i = 0; i < 20; ++i) {
    k.key({a_key, true}, t);
    k.key({a_key, false}, t + 5 * byte);
    t += 10 * byte;
  }
  k.key({left_shift, true}, t);
  k.key({left_ctrl, true}, t + byte);
  k.deliver_until(t + 10 * byte);
  int stored = 0;
  while (!k.buffer_empty()) {
    EXPECT_EQ(k.take_keystroke(), 0x1E61);
    ++stored;
  }
  EXPECT_EQ(stored, 15);
}

TEST(Keyboard, ShiftChangesWhatAKeyStores) {
  Keyboard k;
  k.reset(false);
  k.key({left_shift, true}, 0);
  k.key({a_key, true}, byte);
  k.key({f1, true}, 2 * byte);
  k.deliver_until(10 * byte);
  EXPECT_EQ(k.take_keystroke(), 0x1E41);
  EXPECT_EQ(k.take_keystroke(), 0x5400) << "Shift+F1";
}

TEST(Keyboard, CtrlBreakEmptiesTheBufferAndSetsTheFlag) {
  Keyboard k;
  k.reset(false);
  k.key({a_key, true}, 0);
  k.key({left_ctrl, true}, 2 * byte);
  k.key({host::keys::pause, true}, 3 * byte);
  k.deliver_until(3 * byte);
  EXPECT_EQ(k.port(), 0xE0);
  k.deliver_until(4 * byte);
  EXPECT_EQ(k.port(), 0x46);
  EXPECT_TRUE(k.break_flag());
  ASSERT_FALSE(k.buffer_empty());
  EXPECT_EQ(k.take_keystroke(), 0) << "one empty keystroke";
  EXPECT_TRUE(k.buffer_empty());
}

// Every byte the port shows, one by one, up to time t.
std::vector<int> bytes_until(Keyboard& k, uint64_t t) {
  std::vector<int> seen;
  while (k.next_byte_time() && *k.next_byte_time() <= t) {
    k.deliver_until(*k.next_byte_time());
    seen.push_back(k.port());
  }
  return seen;
}

// Pause sends everything at the press and nothing at the release, and does not repeat;
// with Ctrl down it is Break: E0 46 E0 C6, all at the press.
TEST(Keyboard, PauseAndBreakSendTheirWholeSequenceAtThePress) {
  constexpr Key pause = host::keys::pause;
  constexpr Key right_ctrl{0x1D, true};
  struct Case {
    const char* what;
    Key ctrl;  // held before Pause; {0}: none
    std::vector<int> at_press, at_repeat_and_release;
  } cases[] = {
      {"Pause", {}, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
      {"left Ctrl + Pause", left_ctrl, {0x1D, 0xE0, 0x46, 0xE0, 0xC6}, {0x9D}},
      {"right Ctrl + Pause", right_ctrl, {0xE0, 0x1D, 0xE0, 0x46, 0xE0, 0xC6}, {0xE0, 0x9D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keyboard k;
    k.reset(false);
    if (c.ctrl.make != 0) k.key({c.ctrl, true}, 0);
    k.key({pause, true}, 20 * byte);
    EXPECT_EQ(bytes_until(k, 100 * byte), c.at_press);
    EXPECT_EQ(k.break_flag(), c.ctrl.make != 0);
    k.key({pause, true}, 200 * byte);  // a display's auto-repeat
    k.key({pause, false}, 300 * byte);
    if (c.ctrl.make != 0) k.key({c.ctrl, false}, 400 * byte);
    EXPECT_EQ(bytes_until(k, 1000 * byte), c.at_repeat_and_release);
  }
}

// A person's press and release that reach the keyboard together (the program was stopped
// through the whole press): the release waits until the program has read the port since
// the press, so a program that looks once a frame sees the key go down. The script's keys
// keep their exact times.
TEST(Keyboard, APersonsReleaseWaitsForALookAtThePress) {
  using host::KeySource;
  const uint64_t t = 100 * byte;
  struct Case {
    const char* what;
    KeySource source;
    bool reads_port;
    std::vector<int> before_look;  // up to t + 50 byte times, the port read once before t
  } cases[] = {
      {"the script's tap", KeySource::script, true, {0x1E, 0x9E}},
      {"a person's tap", KeySource::person, true, {0x1E}},
      {"a person's tap, a program that never reads the port", KeySource::person, false, {0x1E, 0x9E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keyboard k;
    k.reset(false);
    if (c.reads_port) k.looked(0);
    k.key({a_key, true}, t, c.source);
    k.key({a_key, false}, t, c.source);
    EXPECT_EQ(bytes_until(k, t + 50 * byte), c.before_look);
    if (c.before_look.size() == 2) continue;
    k.looked(t + 60 * byte);
    EXPECT_EQ(k.next_byte_time(), t + 60 * byte) << "the release goes once the program has seen the press";
    EXPECT_EQ(bytes_until(k, t + 60 * byte), std::vector<int>{0x9E});
  }
}

// A look before the press does not count; what follows a release that waited comes a byte
// time after it; a program that stopped reading the port holds a release at most
// release_wait_ns after its press.
TEST(Keyboard, APersonsReleaseWaitsOnlyForALookAfterThePress) {
  using host::KeySource;
  Keyboard k;
  k.reset(false);
  k.looked(0);
  k.key({up_arrow, true}, 10 * byte, KeySource::person);
  k.key({up_arrow, false}, 10 * byte, KeySource::person);
  k.key({escape, true}, 10 * byte, KeySource::person);
  EXPECT_EQ(bytes_until(k, 30 * byte), (std::vector<int>{0xE0, 0x48}));
  k.looked(40 * byte);
  EXPECT_EQ(bytes_until(k, 41 * byte), (std::vector<int>{0xE0, 0xC8}));
  EXPECT_EQ(k.next_byte_time(), 42 * byte) << "Escape's make follows a byte time later";
  EXPECT_EQ(bytes_until(k, 42 * byte), std::vector<int>{0x01});

  k.key({escape, false}, 50 * byte, KeySource::person);
  EXPECT_EQ(k.next_byte_time(), 42 * byte + host::release_wait_ns) << "no look since Escape went down";
  EXPECT_EQ(bytes_until(k, 42 * byte + host::release_wait_ns), std::vector<int>{0x81});
}

// Pause holds the program until the next key other than Shift, Ctrl, Alt and the lock
// keys goes down; that key is not stored, and a Ctrl-Break ends the pause like any other.
TEST(Keyboard, PauseHoldsUntilTheNextKeyWhichIsNotStored) {
  constexpr Key pause = host::keys::pause;
  Keyboard k;
  k.reset(false);
  k.key({pause, true}, 0);
  k.deliver_until(byte);
  EXPECT_FALSE(k.paused()) << "E1 1D: not yet";
  k.deliver_until(2 * byte);
  EXPECT_TRUE(k.paused()) << "E1 1D 45";
  k.key({pause, false}, 10 * byte);
  for (Key modifier : {left_shift, left_ctrl, host::keys::left_alt, host::keys::caps_lock, host::keys::num_lock}) {
    k.key({modifier, true}, 20 * byte);
    k.key({modifier, false}, 30 * byte);
  }
  k.key({pause, true}, 40 * byte);  // Pause again
  k.deliver_until(100 * byte);
  EXPECT_TRUE(k.paused()) << "no modifier, lock key, release or Pause ends it";
  EXPECT_EQ(k.port(), 0xC5);

  k.key({a_key, true}, 200 * byte);
  k.deliver_until(200 * byte);
  EXPECT_FALSE(k.paused());
  EXPECT_EQ(k.port(), 0x1E) << "the port shows the key that ended it";
  EXPECT_TRUE(k.buffer_empty()) << "which the BIOS does not store";
  k.key({a_key, false}, 210 * byte);
  k.key({a_key, true}, 220 * byte);
  k.deliver_until(220 * byte);
  ASSERT_FALSE(k.buffer_empty());
  EXPECT_EQ(k.take_keystroke(), 0x1E41) << "the next one it does, with the Caps Lock taken while paused";

  k.key({pause, false}, 230 * byte);
  k.key({pause, true}, 240 * byte);
  k.key({pause, false}, 250 * byte);
  k.key({left_ctrl, true}, 300 * byte);
  k.key({pause, true}, 310 * byte);
  k.deliver_until(400 * byte);
  EXPECT_FALSE(k.paused()) << "Ctrl+Pause ends a pause";
  EXPECT_FALSE(k.break_flag()) << "and breaks nothing";
  EXPECT_TRUE(k.buffer_empty());
  k.key({pause, false}, 410 * byte);
  k.key({pause, true}, 420 * byte);
  k.deliver_until(500 * byte);
  EXPECT_FALSE(k.paused()) << "Ctrl+Pause does not pause";
  EXPECT_TRUE(k.break_flag()) << "it is Ctrl-Break";
}

// Losing the focus lets go of what a person holds; what the key script holds stays down
// until the script lets it go.
TEST(Keyboard, LettingEverythingGoReleasesOnlyAPersonsKeys) {
  using host::KeySource;
  constexpr Key space = host::keys::space;
  const uint64_t second = 1'000'000'000;
  Keyboard k;
  k.reset(false);
  k.key({space, true}, 2 * second, KeySource::script);
  k.key({a_key, true}, 3 * second, KeySource::person);
  k.key({left_shift, true}, 3 * second, KeySource::person);
  EXPECT_EQ(bytes_until(k, 3 * second + 10 * byte), (std::vector<int>{0x39, 0x1E, 0x2A}));
  k.release_all(3 * second + 500 * byte);
  EXPECT_EQ(bytes_until(k, 8 * second), (std::vector<int>{0xAA, 0x9E})) << "Space stays down";
  k.key({space, false}, 9 * second, KeySource::script);
  EXPECT_EQ(bytes_until(k, 10 * second), std::vector<int>{0xB9});
  EXPECT_EQ(bytes_until(k, 20 * second), std::vector<int>{}) << "nothing else was held";
}

// A pause holds the program in the BIOS, whose handler reads every byte: a person's releases
// of Shift, Ctrl, Alt and the lock keys wait for no look of the program's, so the key that
// ends the pause does not queue behind them.
TEST(Keyboard, APausedProgramHoldsBackNoRelease) {
  using host::KeySource;
  constexpr Key pause = host::keys::pause, space = host::keys::space;
  struct Case {
    Key modifier;
    int taps;
  } cases[] = {{left_shift, 1}, {left_shift, 10}, {left_ctrl, 10}, {host::keys::left_alt, 10},
               {host::keys::caps_lock, 10}, {left_shift, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.taps << " taps of " << int(c.modifier.make));
    Keyboard k;
    k.reset(false);
    k.looked(0);  // a program that reads the port until the pause holds it
    k.key({pause, true}, 0, KeySource::person);
    k.key({pause, false}, 0, KeySource::person);
    k.deliver_until(10 * byte);
    ASSERT_TRUE(k.paused());
    // Quick taps, 30 ms each, and Space after them.
    const uint64_t t = 100 * byte, tap_ns = 30 * byte;
    for (int tap = 0; tap < c.taps; ++tap) {
      k.key({c.modifier, true}, t + tap * tap_ns, KeySource::person);
      k.key({c.modifier, false}, t + tap * tap_ns + 10 * byte, KeySource::person);
    }
    const uint64_t space_down = t + c.taps * tap_ns;
    k.key({space, true}, space_down, KeySource::person);
    k.deliver_until(space_down - 1);
    EXPECT_TRUE(k.paused());
    EXPECT_EQ(k.next_byte_time(), space_down) << "every release went as it came";
    k.deliver_until(space_down);
    EXPECT_FALSE(k.paused()) << "Space ends the pause as it goes down";
    EXPECT_EQ(k.port(), 0x39);
  }
}

// Thousands of taps at once (a script of a key-pressing tool, a stuck auto-repeat): the
// keyboard holds what a PC's holds and drops the rest, so the next key is not kept back
// behind the whole flood, and no key stays down for the BIOS.
TEST(Keyboard, AFloodIsCutToWhatTheKeyboardHolds) {
  using host::KeySource;
  constexpr Key space = host::keys::space;
  const uint64_t retrace = 14'268'000;
  struct Case {
    const char* what;
    KeySource source;
    bool reads_port;  // once a retrace
  } cases[] = {
      {"a person's, a program that never reads the port", KeySource::person, false},
      {"a person's, a program that reads it each retrace", KeySource::person, true},
      {"the script's", KeySource::script, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keyboard k;
    k.reset(false);
    for (int tap = 0; tap < 20'000; ++tap) {
      k.key({left_shift, true}, 0, c.source);
      k.key({left_shift, false}, 0, c.source);
    }
    std::vector<int> flood;
    for (uint64_t t = 0; t < 500 * byte; t += c.reads_port ? retrace : byte) {
      if (c.reads_port) k.looked(t);
      for (int seen : bytes_until(k, t)) flood.push_back(seen);
    }
    // The first press on its way to the controller, the 16 events the keyboard holds behind
    // it (the last a press), and that press's release.
    std::vector<int> taps;
    for (unsigned tap = 0; tap < host::keyboard_buffer_keys / 2 + 1; ++tap) taps.insert(taps.end(), {0x2A, 0xAA});
    EXPECT_EQ(flood, taps) << "the taps the keyboard held, the rest dropped";

    const uint64_t later = 500 * byte;
    k.key({a_key, true}, later, c.source);
    k.deliver_until(later);
    EXPECT_EQ(k.port(), 0x1E) << "the next key goes at once";
    ASSERT_FALSE(k.buffer_empty());
    EXPECT_EQ(k.take_keystroke(), 0x1E61) << "Shift is up";
  }

  // Keys that come while it is full are dropped, their releases with them; a release of a
  // key whose press went in is kept.
  Keyboard k;
  k.reset(false);
  k.key({space, true}, 0);
  for (int tap = 0; tap < 20; ++tap) {
    k.key({a_key, true}, 0);
    k.key({a_key, false}, 0);
  }
  k.key({space, false}, 0);
  std::vector<int> expected{0x39};
  for (int tap = 0; tap < 8; ++tap) expected.insert(expected.end(), {0x1E, 0x9E});
  expected.push_back(0xB9);
  EXPECT_EQ(bytes_until(k, 100 * byte), expected) << "8 taps held behind Space's press, Space's release kept";
}
}  // namespace
