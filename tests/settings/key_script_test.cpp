/*
 * Feeds scripts of comma-separated TIME:KEY[:down|:up] items to parse_key_script and checks the
 * events or the error line that comes back. An item without an action becomes a press and a
 * release, and the events of all items are put in order of time, with the script's order kept
 * among equal times. Expected and actual events are both turned into text, one event a line, so a
 * failure prints readable lists. A failed parse must leave the caller's vector as it was, while a
 * good one replaces its content.
 */
#include "host/settings/key_script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pc/retrace_timing.hpp"
#include "host/settings/key_names.hpp"

namespace host {
namespace {

constexpr uint64_t ms = 1'000'000;
constexpr uint64_t s = 1'000'000'000;
constexpr uint64_t held = retrace_start_ns(5);  // how long a plain press lasts
constexpr uint64_t lead = retrace_start_ns(2);  // Ctrl ahead of Pause in a Ctrl-Break

// An expected event, written with the key's name: "+a" down, "-a" up.
struct Event {
  uint64_t time_ns;
  const char* key;
};

// Uses the key's own name, so a script that says esc is described with escape. The line format
// must stay the same as in the overload below, or equal events would no longer compare equal.
std::string describe(const std::vector<ScriptedKey>& keys) {
  std::string text;
  for (const ScriptedKey& k : keys) {
    std::string name(key_name(k.event.key));
    text += std::to_string(k.time_ns) + (k.event.down ? " +" : " -") + name + "\n";
  }
  return text;
}

// The sign is already part of the key text, so {1 * s, "+enter"} becomes "1000000000 +enter", just
// like a parsed event.
std::string describe(const std::vector<Event>& events) {
  std::string text;
  for (const Event& e : events) text += std::to_string(e.time_ns) + " " + e.key + "\n";
  return text;
}

TEST(KeyScript, GoodScriptsGiveTheirEventsInTimeOrder) {
  struct Case {
    const char* script;
    std::vector<Event> events;
  };
  // An empty or blank script is valid and gives no events. Fractions are exact down to the
  // nanosecond and cut there: 1.0005ms is 1000500 ns, while 1.9 ns becomes 1. With 0f:a and
  // 5f:b:down, the release of a falls on the same instant as the press of b, so the order of the
  // items decides which comes first. Ctrl-Break lets go in reverse, Pause before Ctrl, although
  // both releases carry the same time.
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"1s:enter", {{1 * s, "+enter"}, {1 * s + held, "-enter"}}},
      {"0s:a:down", {{0, "+a"}}},
      {"12f:escape:down", {{retrace_start_ns(12), "+escape"}}},
      {"1.5s:a:up", {{1500 * ms, "-a"}}},
      {"250ms:space", {{250 * ms, "+space"}, {250 * ms + held, "-space"}}},
      {"1.0005ms:b:down", {{1'000'500, "+b"}}},
      {"0.0000000019s:b:down", {{1, "+b"}}},  // below a nanosecond is dropped
      {"007s:b:down", {{7 * s, "+b"}}},
      {"1S:ENTER:DOWN, 2Ms:Esc:Up", {{2 * ms, "-escape"}, {1 * s, "+enter"}}},
      {"  1s : kpenter : down ,2s:rctrl:down  ", {{1 * s, "+kpenter"}, {2 * s, "+rctrl"}}},
      {"1s:a:down,\r\n\t2s:b:down\n", {{1 * s, "+a"}, {2 * s, "+b"}}},
      // Later items may come earlier on the timeline.
      {"2s:b:down,1s:a", {{1 * s, "+a"}, {1 * s + held, "-a"}, {2 * s, "+b"}}},
      // Equal times keep the script's order.
      {"1s:b:down,1s:a:down", {{1 * s, "+b"}, {1 * s, "+a"}}},
      {"0f:a,5f:b:down", {{0, "+a"}, {held, "-a"}, {held, "+b"}}},
      {"5f:b:down,0f:a", {{0, "+a"}, {held, "+b"}, {held, "-a"}}},
      {"0f:a:up,0f:a:down", {{0, "-a"}, {0, "+a"}}},
      // Ctrl-Break: Ctrl wraps Pause, and goes down first by a lead, as a hand presses them.
      {"3s:ctrl-break",
       {{3 * s, "+lctrl"}, {3 * s + lead, "+pause"}, {3 * s + held, "-pause"}, {3 * s + held, "-lctrl"}}},
      {"3s:Ctrl-Break:down", {{3 * s, "+lctrl"}, {3 * s + lead, "+pause"}}},
      {"3s:ctrl-break:up", {{3 * s, "-pause"}, {3 * s, "-lctrl"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The entry at 99 ns would show up in the described text if the parser appended to the vector.
    std::vector<ScriptedKey> keys{{99, {}}};  // replaced, not added to
    std::string error;
    ASSERT_TRUE(parse_key_script(c.script, keys, error)) << error;
    EXPECT_EQ(describe(keys), describe(c.events));
  }
}

TEST(KeyScript, BadItemsGiveOneLineNamingTheItem) {
  struct Case {
    const char* script;
    std::string error;
  };
  // Items are counted from 1 and quoted without the blanks around them, but a blank inside a time
  // stays and spoils its unit. The script with \x01 is written as two literals because a single
  // one would read the b as a further hex digit. The largest time is 2^64 - 1 ns, or
  // 18446744073.709551615 s: 18446744074s lies beyond it, and 18446744073.7s leaves under 10 ms,
  // too little for the release of a plain press.
  const Case cases[] = {
      {"3x:enter", R"(item 1 "3x:enter": unknown time unit "x" (use s, ms or f))"},
      {"1s:a, 3x:enter ", R"(item 2 "3x:enter": unknown time unit "x" (use s, ms or f))"},
      {"1s:a,", R"(item 2 "": empty item (expected TIME:KEY[:down|:up]))"},
      {",1s:a", R"(item 1 "": empty item (expected TIME:KEY[:down|:up]))"},
      {"enter", R"(item 1 "enter": expected TIME:KEY[:down|:up])"},
      {"1s:a:down:up", R"(item 1 "1s:a:down:up": expected TIME:KEY[:down|:up])"},
      {":a", R"(item 1 ":a": missing time before the key)"},
      {"1s:", R"(item 1 "1s:": missing key name after the time)"},
      {"1s:a:press", R"(item 1 "1s:a:press": unknown action "press" (use down or up, or leave it off))"},
      {"1s:a:", R"(item 1 "1s:a:": unknown action "" (use down or up, or leave it off))"},
      {"-1s:a", R"(item 1 "-1s:a": "-1s" is not a time (a number with unit s, ms or f))"},
      {".5s:a", R"(item 1 ".5s:a": ".5s" is not a time (a number with unit s, ms or f))"},
      {"1:a", R"(item 1 "1:a": "1": missing time unit (use s, ms or f))"},
      {"1.s:a", R"(item 1 "1.s:a": "1.s": no digits after the decimal point)"},
      {"1.5f:a", R"(item 1 "1.5f:a": "1.5f": a retrace count must be a whole number)"},
      {"1 s:a", R"(item 1 "1 s:a": unknown time unit " s" (use s, ms or f))"},
      {"1s:a\x01" "b:down", R"(item 1 "1s:a\x01b:down": unknown key "a\x01b" (keys: )" + key_name_summary() + ", ctrl-break)"},
      {"99999999999999999999s:a", R"(item 1 "99999999999999999999s:a": "99999999999999999999s": time too large)"},
      {"18446744074s:a:down", R"(item 1 "18446744074s:a:down": "18446744074s": time too large)"},
      {"2000000000000f:a:down", R"(item 1 "2000000000000f:a:down": "2000000000000f": time too large)"},
      // Fits itself, but its release five retraces later would not.
      {"18446744073.7s:a", R"(item 1 "18446744073.7s:a": "18446744073.7s": time too large)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // One entry is put in beforehand so that the size check below notices both a cleared vector
    // and an added event.
    std::vector<ScriptedKey> keys{{99, {}}};
    std::string error;
    EXPECT_FALSE(parse_key_script(c.script, keys, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(keys.size(), 1u) << "half-written on error";
  }
}

TEST(KeyScript, ManyEventsAtOneTimeKeepTheScriptsOrder) {
  // Enough events that a sort which does not keep order would show it: z..a each let go
  // at 1 s and pressed at 2 s, in items that interleave the two times.
  std::string script, ups, downs;
  // Each turn adds a 2 s press ahead of a 1 s release. Sorting must bring all 26 releases to the
  // front, with both groups still running from z to a.
  for (char c = 'z'; c >= 'a'; --c) {
    const std::string key(1, c);
    if (!script.empty()) script += ",";
    script.append("2s:").append(key).append(":down,1s:").append(key).append(":up");
    ups.append(std::to_string(1 * s)).append(" -").append(key).append("\n");
    downs.append(std::to_string(2 * s)).append(" +").append(key).append("\n");
  }
  std::vector<ScriptedKey> keys;
  std::string error;
  ASSERT_TRUE(parse_key_script(script, keys, error)) << error;
  EXPECT_EQ(describe(keys), ups + downs);
}

TEST(KeyScript, UnknownKeyListsTheNames) {
  std::vector<ScriptedKey> keys;
  std::string error;
  EXPECT_FALSE(parse_key_script("1s:a,2s:entr:down", keys, error));
  // The summary holds only real keys, so ctrl-break is added behind it as the one extra word a
  // script accepts.
  EXPECT_EQ(error, R"(item 2 "2s:entr:down": unknown key "entr" (keys: )" + key_name_summary() + ", ctrl-break)");
}

TEST(KeyScript, LargestTimesStillFit) {
  std::vector<ScriptedKey> keys;
  std::string error;
  // The first time is exactly UINT64_MAX nanoseconds. It needs the explicit down, since a plain
  // press would add a release that no longer fits. The second item is earlier on the timeline and
  // so comes out as keys[0].
  ASSERT_TRUE(parse_key_script("18446744073.709551615s:a:down,1000000000000f:b:up", keys, error)) << error;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].time_ns, retrace_start_ns(1'000'000'000'000));
  EXPECT_EQ(keys[1].time_ns, UINT64_MAX);
}

}  // namespace
}  // namespace host
