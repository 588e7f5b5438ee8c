/*
 * Checks how ZENDOK_* variables become a Settings, and the exact error line when one is bad. The
 * variables come from a map instead of the process environment: environment_of turns it into the
 * lookup that read_settings takes, and read makes the call and returns the error text, which a
 * test compares with "" or with the line it expects. Names that are no setting are checked apart,
 * by check_setting_names on an array ended by a null pointer.
 */
#include "host/settings/settings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/pc/retrace_timing.hpp"
#include "host/settings/key_names.hpp"

namespace host {
namespace {

using Variables = std::map<std::string, std::string>;

// The lookup holds a reference to the map and returns pointers into its strings, so the map must
// outlive it and stay unchanged while a result is in use. An absent name gives nullptr and an
// empty value a pointer to "", which keeps unset and set but empty apart.
Environment environment_of(const Variables& variables) {
  return [&variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

// Reads the settings; on failure returns the error line, on success "".
std::string read(const Variables& variables, Settings& settings) {
  std::string error;
  const bool ok = read_settings(environment_of(variables), settings, error);
  // Success and an error text must exclude each other: true with a text, or false without one,
  // fails here for whichever test made the call.
  EXPECT_EQ(ok, error.empty()) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  return error;
}

TEST(Settings, NothingSetGivesTheDefaults) {
  Settings settings;
  // Values other than the defaults go in first, so the test fails if read_settings fills in only
  // what is set and leaves the rest as it was: the limit must go from 1 ns back to 600 seconds.
  settings.capture = "stale";
  settings.limit_ns = 1;
  ASSERT_EQ(read({}, settings), "");
  EXPECT_EQ(settings.display, DisplayChoice::automatic);
  EXPECT_TRUE(settings.keys.empty());
  EXPECT_FALSE(settings.time.has_value());
  EXPECT_EQ(settings.capture, "");
  EXPECT_EQ(settings.trace, "");
  EXPECT_EQ(settings.limit_ns, 600 * nanoseconds_per_second);
}

TEST(Settings, EmptyValuesCountAsUnset) {
  Settings settings;
  ASSERT_EQ(read({{"ZENDOK_DISPLAY", ""}, {"ZENDOK_TERMINAL", ""}, {"ZENDOK_KEYS", ""}, {"ZENDOK_TIME", ""}, {"ZENDOK_CAPTURE", ""},
                  {"ZENDOK_TRACE", ""}, {"ZENDOK_LIMIT", ""}},
                 settings),
            "");
  EXPECT_EQ(settings.display, DisplayChoice::automatic);
  EXPECT_EQ(settings.terminal, TerminalOutput::automatic);
  EXPECT_FALSE(settings.time.has_value());
  EXPECT_EQ(settings.limit_ns, default_limit_ns);
}

TEST(Settings, GoodValuesAreRead) {
  Settings settings;
  ASSERT_EQ(read({{"ZENDOK_DISPLAY", "headless"},
                  {"ZENDOK_TERMINAL", "pixels"},
                  {"ZENDOK_KEYS", "2s:escape:up, 1s:escape:down"},
                  {"ZENDOK_TIME", "7:05:09.30"},
                  {"ZENDOK_CAPTURE", "frames/"},
                  {"ZENDOK_TRACE", "run.trace"},
                  {"ZENDOK_LIMIT", "100f"}},
                 settings),
            "");
  EXPECT_EQ(settings.display, DisplayChoice::headless);
  EXPECT_EQ(settings.terminal, TerminalOutput::pixels);
  ASSERT_EQ(settings.keys.size(), 2u);
  // Keys are ordered by time, not as written: the item for 1s stands second in the value but comes
  // out first, as the press, and the one for 2s follows as the release.
  EXPECT_EQ(settings.keys[0].time_ns, nanoseconds_per_second);
  EXPECT_TRUE(settings.keys[0].event.down);
  EXPECT_EQ(key_name(settings.keys[1].event.key), "escape");
  EXPECT_FALSE(settings.keys[1].event.down);
  ASSERT_TRUE(settings.time.has_value());
  EXPECT_EQ(settings.time->hour, 7);
  EXPECT_EQ(settings.time->minute, 5);
  EXPECT_EQ(settings.time->second, 9);
  EXPECT_EQ(settings.time->hundredths, 30);
  EXPECT_EQ(settings.capture, "frames/");
  EXPECT_EQ(settings.trace, "run.trace");
  EXPECT_EQ(settings.limit_ns, retrace_start_ns(100));
}

TEST(Settings, DisplayChoices) {
  const std::pair<const char*, DisplayChoice> cases[] = {
      {"window", DisplayChoice::window},
      {"terminal", DisplayChoice::terminal},
      {"headless", DisplayChoice::headless},
  };
  for (const auto& [value, choice] : cases) {
    Settings settings;
    ASSERT_EQ(read({{"ZENDOK_DISPLAY", value}}, settings), "");
    EXPECT_EQ(settings.display, choice) << value;
  }
}

TEST(Settings, TimesOfDay) {
  struct Case {
    const char* value;
    uint8_t hour, minute, second, hundredths;
  };
  // Seconds and hundredths that are left out are 0, and the hour may have one digit.
  const Case cases[] = {
      {"0:00", 0, 0, 0, 0},
      {"23:59", 23, 59, 0, 0},
      {"09:30:15", 9, 30, 15, 0},
      {"23:59:59.99", 23, 59, 59, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Settings settings;
    ASSERT_EQ(read({{"ZENDOK_TIME", c.value}}, settings), "");
    ASSERT_TRUE(settings.time.has_value());
    EXPECT_EQ(settings.time->hour, c.hour);
    EXPECT_EQ(settings.time->minute, c.minute);
    EXPECT_EQ(settings.time->second, c.second);
    EXPECT_EQ(settings.time->hundredths, c.hundredths);
  }
}

TEST(Settings, GoodCaptureAndLimitValues) {
  // Fractions are good for seconds, and both 1.5s and 1500ms must give 1'500'000'000 ns exactly.
  const std::pair<const char*, uint64_t> limits[] = {
      {"30s", 30 * nanoseconds_per_second}, {"1.5s", 1'500'000'000}, {"1500ms", 1'500'000'000}, {"1f", retrace_start_ns(1)}};
  for (const auto& [value, ns] : limits) {
    Settings settings;
    ASSERT_EQ(read({{"ZENDOK_LIMIT", value}}, settings), "");
    EXPECT_EQ(settings.limit_ns, ns) << value;
  }
  // Endings match in either case, and / alone is a folder. The value is kept as written: RUN.GIF
  // is not turned into small letters.
  for (const char* capture : {"run.gif", "out/last.png", "frames/", "/", "RUN.GIF", "Last.Png", "run.mkv", "RUN.MP4"}) {
    Settings settings;
    ASSERT_EQ(read({{"ZENDOK_CAPTURE", capture}}, settings), "");
    EXPECT_EQ(settings.capture, capture);
  }
}

TEST(Settings, BadValuesGiveOneLineNamingTheVariableAndChangeNothing) {
  struct Case {
    const char* variable;
    const char* value;
    const char* error;
  };
  // Display and terminal names must match exactly, so a capital or a leading space is refused.
  // 12:3 and 12:30:05.5 fail for their form, as those parts take two digits, while 24:00 has the
  // right form and fails for its range. A capture needs a name before its ending, so .gif alone is
  // bad.
  const Case cases[] = {
      {"ZENDOK_DISPLAY", "sdl", R"(ZENDOK_DISPLAY: unknown display "sdl" (use window, terminal or headless))"},
      {"ZENDOK_DISPLAY", "Window", R"(ZENDOK_DISPLAY: unknown display "Window" (use window, terminal or headless))"},
      {"ZENDOK_DISPLAY", " headless", R"(ZENDOK_DISPLAY: unknown display " headless" (use window, terminal or headless))"},
      {"ZENDOK_TERMINAL", "sixel", R"(ZENDOK_TERMINAL: unknown output "sixel" (use cells, pixels or auto))"},
      {"ZENDOK_TERMINAL", "Pixels", R"(ZENDOK_TERMINAL: unknown output "Pixels" (use cells, pixels or auto))"},
      {"ZENDOK_KEYS", "1s:a,3x:enter", R"(ZENDOK_KEYS: item 2 "3x:enter": unknown time unit "x" (use s, ms or f))"},
      {"ZENDOK_TIME", "24:00", R"(ZENDOK_TIME: "24:00": hour 24 out of range (0..23))"},
      {"ZENDOK_TIME", "12:60", R"(ZENDOK_TIME: "12:60": minute 60 out of range (0..59))"},
      {"ZENDOK_TIME", "12:30:60", R"(ZENDOK_TIME: "12:30:60": second 60 out of range (0..59))"},
      {"ZENDOK_TIME", "12", R"(ZENDOK_TIME: "12": expected HH:MM[:SS[.hh]])"},
      {"ZENDOK_TIME", "12:3", R"(ZENDOK_TIME: "12:3": expected HH:MM[:SS[.hh]])"},
      {"ZENDOK_TIME", "123:00", R"(ZENDOK_TIME: "123:00": expected HH:MM[:SS[.hh]])"},
      {"ZENDOK_TIME", "12:30:", R"(ZENDOK_TIME: "12:30:": expected HH:MM[:SS[.hh]])"},
      {"ZENDOK_TIME", "12:30:05.5", R"(ZENDOK_TIME: "12:30:05.5": expected HH:MM[:SS[.hh]])"},
      {"ZENDOK_TIME", "12:30:05.500", R"(ZENDOK_TIME: "12:30:05.500": expected HH:MM[:SS[.hh]])"},
      {"ZENDOK_TIME", "12-30", R"(ZENDOK_TIME: "12-30": expected HH:MM[:SS[.hh]])"},
      {"ZENDOK_TIME", "noon", R"(ZENDOK_TIME: "noon": expected HH:MM[:SS[.hh]])"},
      {"ZENDOK_CAPTURE", "run.jpg",
       R"(ZENDOK_CAPTURE: "run.jpg": must end in .gif, .apng or .webp (an animation), .png (the last picture), .mkv or .mp4 (a video) or / (a folder of pictures))"},
      {"ZENDOK_CAPTURE", ".gif",
       R"(ZENDOK_CAPTURE: ".gif": must end in .gif, .apng or .webp (an animation), .png (the last picture), .mkv or .mp4 (a video) or / (a folder of pictures))"},
      {"ZENDOK_CAPTURE", ".apng",
       R"(ZENDOK_CAPTURE: ".apng": must end in .gif, .apng or .webp (an animation), .png (the last picture), .mkv or .mp4 (a video) or / (a folder of pictures))"},
      {"ZENDOK_CAPTURE", "frames",
       R"(ZENDOK_CAPTURE: "frames": must end in .gif, .apng or .webp (an animation), .png (the last picture), .mkv or .mp4 (a video) or / (a folder of pictures))"},
      {"ZENDOK_TRACE", "logs/", R"(ZENDOK_TRACE: "logs/": names a folder, not a file)"},
      {"ZENDOK_LIMIT", "10x", R"(ZENDOK_LIMIT: "10x": unknown time unit "x" (use s, ms or f))"},
      {"ZENDOK_LIMIT", "10", R"(ZENDOK_LIMIT: "10": missing time unit (use s, ms or f))"},
      {"ZENDOK_LIMIT", "ten", R"(ZENDOK_LIMIT: "ten" is not a time (a number with unit s, ms or f))"},
      {"ZENDOK_LIMIT", "2.5f", R"(ZENDOK_LIMIT: "2.5f": a retrace count must be a whole number)"},
      {"ZENDOK_LIMIT", "0ms", R"(ZENDOK_LIMIT: "0ms": must be longer than 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    Settings settings;
    // A read that started over from the defaults would lose this value, so finding it afterwards
    // shows that a failed one leaves the settings alone.
    settings.trace = "kept";
    // Good keys beside the bad value must not be taken either.
    Variables variables{{"ZENDOK_KEYS", "1s:a"}};
    // In the ZENDOK_KEYS case this replaces the good keys with 1s:a,3x:enter, whose first item is
    // good; the empty list expected below shows that a bad item drops the good ones before it too.
    variables[c.variable] = c.value;
    EXPECT_EQ(read(variables, settings), c.error);
    EXPECT_EQ(settings.trace, "kept");
    EXPECT_TRUE(settings.keys.empty());
  }
}

// Whole names are compared, and only those that begin with ZENDOK_ in capitals: ZENDOK_KEY is
// refused though ZENDOK_KEYS begins with it, while ZENDOKDISPLAY and zendok_display pass.
// Unprintable bytes in a name are escaped, so the newline in the last case cannot break the error
// line in two.
TEST(Settings, AVariableNamedLikeASettingButNoneIsRefused) {
  const std::string known =
      " is unknown (use ZENDOK_DISPLAY, ZENDOK_TERMINAL, ZENDOK_KEYS, ZENDOK_TIME, ZENDOK_CAPTURE, ZENDOK_TRACE or "
      "ZENDOK_LIMIT)";
  struct Case {
    std::vector<const char*> environment;
    std::string error;  // "": accepted
  } cases[] = {
      {{"PATH=/bin", "ZENDOK_DISPLAY=window", "ZENDOK_KEYS=", "ZENDOK_TIME=1:00", "ZENDOK_CAPTURE=a.gif",
        "ZENDOK_TRACE=t", "ZENDOK_LIMIT=1s", "ZENDOKDISPLAY=x", "zendok_display=x"},
       ""},
      {{"PATH=/bin", "ZENDOK_DISPLY=window"}, "ZENDOK_DISPLY" + known},
      // Empty, or no value at all: set all the same.
      {{"ZENDOK_DISPLAY=headless", "ZENDOK_LIMITS="}, "ZENDOK_LIMITS" + known},
      {{"ZENDOK_KEY"}, "ZENDOK_KEY" + known},
      // Only the name counts: a value that looks like a setting is just a value.
      {{"ZENDOK_TRACE=ZENDOK_X=1"}, ""},
      {{"ZENDOK_display=window"}, "ZENDOK_display" + known},
      {{"ZENDOK_\x85\n=1"}, "ZENDOK_\\x85\\x0A" + known},
  };
  for (const Case& c : cases) {
    // The cases are const, so each is copied to add the null pointer that ends the array, as in
    // environ; check_setting_names gets no length and needs it to know where to stop.
    std::vector<const char*> environment = c.environment;
    environment.push_back(nullptr);
    std::string error;
    EXPECT_EQ(check_setting_names(environment.data(), error), c.error.empty()) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace host
