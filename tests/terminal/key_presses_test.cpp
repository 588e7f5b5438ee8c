/*
 * Keystrokes are applied to a KeyPresses at made-up times, and the key events it sends to a sink
 * are compared with the expected ones. No clock is read: apply() and release_due() are told the
 * time, so hours could pass without waiting. Some events are sent by apply() itself, the later
 * ones by release_due() once its time reaches what next_release() gives. The recorder is not
 * emptied between steps, so each expected list is the whole history since the test began.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/pc/keys.hpp"
#include "host/terminal/key_presses.hpp"
#include "host/terminal/key_table.hpp"

namespace {

using namespace host::terminal;
using host::Key;
namespace keys = host::keys;
using host::KeyEvent;

// Keeps the key events in the order they were sent; the sink's other calls are ignored.
struct Recorder : host::InputSink {
  std::vector<KeyEvent> events;
  void key(KeyEvent event) override { events.push_back(event); }
  void release_all() override {}
  void close() override {}
  void lost(const std::string&) override {}
};

struct Expected {
  Key key;
  bool down;
};

// The size check guards the indexing below. A failure in it returns from this helper only, and the
// calling test goes on.
void expect_events(const Recorder& sink, const std::vector<Expected>& expected) {
  ASSERT_EQ(sink.events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sink.events[i].key, expected[i].key) << "#" << i;
    EXPECT_EQ(sink.events[i].down, expected[i].down) << "#" << i;
  }
}

constexpr Key a{0x1E};
// The clock's epoch. Only the differences between times matter here, so a fixed start makes each
// run the same.
const Clock::time_point start{};

TEST(KeyPresses, TapIsReleasedFiveRetracesLater) {
  Recorder sink;
  KeyPresses presses;
  presses.apply({a, 0, KeyAction::tap}, start, sink);
  expect_events(sink, {{a, true}});
  ASSERT_TRUE(presses.next_release().has_value());
  EXPECT_EQ(*presses.next_release(), start + tap_length);
  presses.release_due(start + tap_length - std::chrono::milliseconds(1), sink);
  EXPECT_EQ(sink.events.size(), 1u) << "released too early";
  // The due time itself counts as due: one millisecond earlier nothing is sent, at exactly start +
  // tap_length the key goes up.
  presses.release_due(start + tap_length, sink);
  expect_events(sink, {{a, true}, {a, false}});
  EXPECT_FALSE(presses.next_release().has_value());
}

// The second tap sends another key-down without a key-up between, as a held key repeats, and moves
// the release to 50 ms later than the first tap had set it.
TEST(KeyPresses, RepeatedTapKeepsTheKeyDownLonger) {
  Recorder sink;
  KeyPresses presses;
  auto later = start + std::chrono::milliseconds(50);
  presses.apply({a, 0, KeyAction::tap}, start, sink);
  presses.apply({a, 0, KeyAction::tap}, later, sink);
  presses.release_due(start + tap_length, sink);
  expect_events(sink, {{a, true}, {a, true}});
  presses.release_due(later + tap_length, sink);
  expect_events(sink, {{a, true}, {a, true}, {a, false}});
}

// Modifiers are released in the opposite order to their presses, so the key is down only while
// both of them are.
TEST(KeyPresses, ModifiersGoDownAroundTheKeyAndUpAfterIt) {
  Recorder sink;
  KeyPresses presses;
  presses.apply({a, modifier_ctrl | modifier_shift, KeyAction::tap}, start, sink);
  presses.release_due(start + tap_length, sink);
  expect_events(sink, {{keys::left_ctrl, true},
                       {keys::left_shift, true},
                       {a, true},
                       {a, false},
                       {keys::left_shift, false},
                       {keys::left_ctrl, false}});
}

TEST(KeyPresses, ReportedPressWaitsForItsReportedRelease) {
  Recorder sink;
  KeyPresses presses;
  presses.apply({a, 0, KeyAction::press}, start, sink);
  EXPECT_FALSE(presses.next_release().has_value()) << "no release may be made up";
  // Ten seconds without a report change nothing: only the terminal's own release lets the key go.
  // The repeat then adds a second key-down, and the stray release is ignored because the key is no
  // longer held.
  presses.release_due(start + std::chrono::seconds(10), sink);
  presses.apply({a, 0, KeyAction::repeat}, start + std::chrono::seconds(11), sink);
  EXPECT_TRUE(presses.held(a));
  presses.apply({a, 0, KeyAction::release}, start + std::chrono::seconds(12), sink);
  presses.apply({a, 0, KeyAction::release}, start + std::chrono::seconds(13), sink);  // a stray second one
  expect_events(sink, {{a, true}, {a, true}, {a, false}});
  EXPECT_FALSE(presses.held(a));
}

TEST(KeyPresses, ReportedModifierKeyIsNotPressedTwice) {
  // kitty reports Shift on its own, then the letter with Shift among its modifiers.
  Recorder sink;
  KeyPresses presses;
  presses.apply({keys::left_shift, 0, KeyAction::press}, start, sink);
  presses.apply({a, modifier_shift, KeyAction::press}, start, sink);
  // Letting go of the letter must leave Shift down, since Shift was pressed by its own report and
  // waits for its own release.
  presses.apply({a, modifier_shift, KeyAction::release}, start, sink);
  presses.apply({keys::left_shift, 0, KeyAction::release}, start, sink);
  expect_events(sink, {{keys::left_shift, true}, {a, true}, {a, false}, {keys::left_shift, false}});
}

// Ctrl-C: Ctrl goes down at once and Pause only two retraces later, so that a program
// reading the port once a retrace sees Ctrl go down; then Pause down and up, Ctrl up.
TEST(KeyPresses, CtrlBreakHoldsCtrlBeforePause) {
  Recorder sink;
  KeyPresses presses;
  const Keystroke ctrl_c{keys::pause, modifier_ctrl, KeyAction::instant};
  presses.apply(ctrl_c, start, sink);
  expect_events(sink, {{keys::left_ctrl, true}});
  ASSERT_TRUE(presses.next_release().has_value());
  EXPECT_EQ(*presses.next_release(), start + instant_lead);
  // One retrace of this length is about 70 a second. A shorter lead could fall between two reads
  // of the port, and Ctrl would never be seen going down alone.
  EXPECT_GE(instant_lead, std::chrono::nanoseconds(14'268'327)) << "at least one retrace";
  // The second Ctrl+C must neither queue another break nor push back the time already set; the
  // release below still comes at start + instant_lead.
  presses.apply(ctrl_c, start + instant_lead / 2, sink);  // pressed again meanwhile: the same break
  presses.release_due(start + instant_lead - std::chrono::nanoseconds(1), sink);
  expect_events(sink, {{keys::left_ctrl, true}});
  // This one call sends the last three events together, Pause being down only between two
  // neighbouring events.
  presses.release_due(start + instant_lead, sink);
  expect_events(sink, {{keys::left_ctrl, true}, {keys::pause, true}, {keys::pause, false}, {keys::left_ctrl, false}});
  EXPECT_FALSE(presses.held(keys::pause));
  EXPECT_FALSE(presses.next_release().has_value());
}

// With Ctrl reported held by the terminal itself, the program has seen it already.
TEST(KeyPresses, CtrlBreakWithCtrlAlreadyDownGoesAtOnce) {
  Recorder sink;
  KeyPresses presses;
  presses.apply({keys::left_ctrl, 0, KeyAction::press}, start, sink);
  presses.apply({keys::pause, modifier_ctrl, KeyAction::instant}, start, sink);
  // No lead is needed, so Pause goes down and up within apply(). Ctrl stays down afterwards
  // because it belongs to the reported press, not to the break.
  expect_events(sink, {{keys::left_ctrl, true}, {keys::pause, true}, {keys::pause, false}});
  EXPECT_TRUE(presses.held(keys::left_ctrl));
}

}  // namespace
