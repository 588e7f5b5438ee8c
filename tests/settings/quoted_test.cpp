// Outside text in an error line: one line of printable ASCII, short however long the text.
#include "host/settings/quoted.hpp"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

TEST(Printable, EscapesEveryByteOutsidePrintableAscii) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"frames/run 1.gif", "frames/run 1.gif"},
      {"a\nb\tc\x1b[2J", R"(a\x0Ab\x09c\x1B[2J)"},
      {"\x7f", R"(\x7F)"},
      {"next\xc2\x85line", R"(next\xC2\x85line)"},      // U+0085, a line break to some viewers
      {"para\xe2\x80\xa8graph", R"(para\xE2\x80\xA8graph)"},  // U+2028
      {"caf\xc3\xa9", R"(caf\xC3\xA9)"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
  EXPECT_EQ(quoted("a\rb"), R"("a\x0Db")");
}

TEST(Printable, ShortensALongTextInItsMiddle) {
  const std::string start = "/home/user/captures/", end = "/run.gif";
  const std::string middle(5000, 'x');
  const std::string shown = printable(start + middle + end);
  EXPECT_LE(shown.size(), shown_most);
  EXPECT_EQ(shown.rfind(start, 0), 0u) << shown;
  EXPECT_EQ(shown.substr(shown.size() - end.size()), end) << shown;
  EXPECT_NE(shown.find("..."), std::string::npos) << shown;
  // A text of exactly the room left is shown whole.
  const std::string fits(shown_most, 'y');
  EXPECT_EQ(printable(fits), fits);
}

TEST(Printable, NeverCutsAnEscapeInTwo) {
  // Bytes that each take four characters, at every offset against the cut.
  for (size_t lead = 0; lead < 4; ++lead) {
    const std::string text = std::string(lead, 'a') + std::string(200, '\xff');
    const std::string shown = printable(text, 40);
    SCOPED_TRACE(shown);
    EXPECT_LE(shown.size(), 40u);
    const size_t dots = shown.find("...");
    ASSERT_NE(dots, std::string::npos);
    const std::string head = shown.substr(lead, dots - lead), tail = shown.substr(dots + 3);
    EXPECT_EQ(head.size() % 4, 0u);
    EXPECT_EQ(tail.size() % 4, 0u);
    for (size_t i = 0; i < tail.size(); i += 4) EXPECT_EQ(tail.substr(i, 4), R"(\xFF)");
  }
}

}  // namespace
}  // namespace host
