/*
 * Feeds lists of name and value pairs to the URL settings reader and checks the settings it fills
 * in or the error text it gives. Each case goes through one helper, which turns the reader's
 * result into a single string, empty on success. Accepted input is then checked field by field in
 * the page settings, while refused input is compared with the whole message, so a change of
 * wording there has to be made here too.
 */
#include "host/browser/url_settings.hpp"

#include <gtest/gtest.h>

#include "host/pc/retrace_timing.hpp"

namespace {

using host::browser::PageSettings;
using host::browser::UrlParameter;
using Parameters = std::vector<UrlParameter>;

// Ties the two signs of failure together: the reader must return true exactly when it leaves the
// error empty, and an error must be one line. Callers can therefore judge a read by the returned
// string alone.
std::string read(const Parameters& parameters, PageSettings& page) {
  std::string error;
  const bool ok = host::browser::read_url_settings(parameters, page, error);
  EXPECT_EQ(ok, error.empty()) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  return error;
}

TEST(UrlSettings, ParametersAreTheEnvironmentsSettings) {
  PageSettings page;
  ASSERT_EQ(read({{"time", "21:43:17.59"}, {"keys", "4s:space"}, {"limit", "12s"}}, page), "");
  // Fatal, because the lines below dereference the optional, which is undefined when it is empty.
  ASSERT_TRUE(page.settings.time.has_value());
  EXPECT_EQ(page.settings.time->hour, 21);
  EXPECT_EQ(page.settings.time->minute, 43);
  EXPECT_EQ(page.settings.time->second, 17);
  EXPECT_EQ(page.settings.time->hundredths, 59);
  ASSERT_EQ(page.settings.keys.size(), 2u);  // pressed, and let go five retraces later
  EXPECT_EQ(page.settings.keys[0].time_ns, 4 * host::nanoseconds_per_second);
  EXPECT_EQ(page.settings.keys[1].time_ns, 4 * host::nanoseconds_per_second + host::retrace_start_ns(5));
  EXPECT_EQ(page.settings.limit_ns, 12 * host::nanoseconds_per_second);
  EXPECT_TRUE(page.limited);
}

TEST(UrlSettings, WithoutParametersThePagePlaysUnlimited) {
  // Empty values count as unset, as in the environment.
  for (const Parameters& parameters : {Parameters{}, Parameters{{"limit", ""}, {"time", ""}, {"capture", ""}}}) {
    PageSettings page;
    // Starts at the opposite of the expected value, so the check below passes only if the read
    // itself clears the flag.
    page.limited = true;
    ASSERT_EQ(read(parameters, page), "");
    EXPECT_FALSE(page.limited);
    EXPECT_FALSE(page.settings.time.has_value());
    EXPECT_TRUE(page.settings.keys.empty());
  }
}

// Items in a key list are counted from 1 in the message, and a fraction such as 2.5 is refused
// with the unit f.
TEST(UrlSettings, BadValuesGiveTheEnvironmentsErrorLinesNamingTheParameter) {
  const struct {
    Parameters parameters;
    const char* error;
  } cases[] = {
      {{{"time", "24:00"}}, "URL parameter \"time\": \"24:00\": hour 24 out of range (0..23)"},
      {{{"keys", "3x:enter"}}, "URL parameter \"keys\": item 1 \"3x:enter\": unknown time unit \"x\" (use s, ms or f)"},
      {{{"limit", "2.5f"}}, "URL parameter \"limit\": \"2.5f\": a retrace count must be a whole number"},
  };
  for (const auto& c : cases) {
    // A fresh page for each case, so nothing carries over from the one before.
    PageSettings page;
    EXPECT_EQ(read(c.parameters, page), c.error);
  }
}

TEST(UrlSettings, UnknownRepeatedAndFileParametersAreRefused) {
  const struct {
    Parameters parameters;
    const char* error;
  } cases[] = {
      {{{"tiem", "12:00"}}, "URL parameter \"tiem\" is unknown (use time, keys, limit or embed)"},
      {{{"display", "window"}}, "URL parameter \"display\" is unknown (use time, keys, limit or embed)"},
      {{{"ZENDOK_TIME", "12:00"}}, "URL parameter \"ZENDOK_TIME\" is unknown (use time, keys, limit or embed)"},
      {{{"time", "12:00"}, {"time", "13:00"}}, "URL parameter \"time\" is given twice"},
      {{{"capture", "run.gif"}}, "URL parameter \"capture\": the page writes no files; run the native program headless for a capture"},
      {{{"trace", "run.trace"}}, "URL parameter \"trace\": the page writes no files; run the native program headless for a trace"},
      // Refused beside good settings too: nothing runs.
      {{{"time", "12:00"}, {"trace", "t"}}, "URL parameter \"trace\": the page writes no files; run the native program headless for a trace"},
  };
  for (const auto& c : cases) {
    PageSettings page;
    EXPECT_EQ(read(c.parameters, page), c.error);
  }
}

}  // namespace
