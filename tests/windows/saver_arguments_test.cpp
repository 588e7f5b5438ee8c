// Windows' screensaver arguments, as the control panel and the system give them.
#include "host/launch/saver_arguments.hpp"

#include <gtest/gtest.h>

namespace {

using host::SaverRequest;
using Mode = SaverRequest::Mode;

// Mode::none with an empty error means the arguments are not a screensaver request, so unknown
// options such as --help pass through without a complaint.
TEST(SaverArguments, EveryFormWindowsUsesIsUnderstood) {
  struct Case {
    std::vector<std::string> arguments;
    // Decides the mode only when there are no arguments: settings if true, none if false. "-s"
    // gives fullscreen even with false.
    bool saver_file;
    Mode mode;
    // Zero when no handle was given. 65626 does not fit in 16 bits: cut to them it would come out
    // as 90.
    uintptr_t window;
  };
  const Case cases[] = {
      {{"/s"}, true, Mode::fullscreen, 0},
      {{"/S"}, true, Mode::fullscreen, 0},
      {{"-s"}, false, Mode::fullscreen, 0},
      {{"/p", "1234"}, true, Mode::preview, 1234},
      {{"/P:65626"}, true, Mode::preview, 65626},
      {{"/c"}, true, Mode::settings, 0},
      {{"/c:590"}, true, Mode::settings, 590},
      {{}, true, Mode::settings, 0},   // "Configure" on a .scr
      {{}, false, Mode::none, 0},      // the .exe double-clicked
      {{"--help"}, true, Mode::none, 0},
      {{"--root"}, false, Mode::none, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    SaverRequest request = host::saver_request(c.arguments, c.saver_file, "zendok");
    EXPECT_EQ(request.error, "");
    EXPECT_EQ(request.mode, c.mode);
    EXPECT_EQ(request.window, c.window);
  }
}

TEST(SaverArguments, AWrongWindowOrAnExtraArgumentIsOneLine) {
  // "0" is refused although it is decimal, since a zero window already means none.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"/p"}, "zendok: /p needs the preview window's handle (a decimal number), not \"\""},
      {{"/p", "0x10"}, "zendok: /p needs the preview window's handle (a decimal number), not \"0x10\""},
      {{"/p", "0"}, "zendok: /p needs the preview window's handle (a decimal number), not \"0\""},
      {{"/s", "more"}, "zendok: /s: unexpected \"more\""},
      {{"/c:window"}, "zendok: /c: not a window's handle: \"window\""},
  };
  for (const auto& [arguments, line] : cases) {
    SCOPED_TRACE(line);
    SaverRequest request = host::saver_request(arguments, true, "zendok");
    // Mode::none comes with refusals too, so only the error tells them from ordinary arguments.
    EXPECT_EQ(request.mode, Mode::none);
    EXPECT_EQ(request.error, line);
  }
}

}  // namespace
