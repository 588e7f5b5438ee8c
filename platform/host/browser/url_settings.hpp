#pragma once
// The page's settings: the URL's query parameters stand for the ZENDOK_* variables and are
// read by the same reader, so `?time=21:43:17.59&keys=4s:space` is the run that
// ZENDOK_TIME=21:43:17.59 ZENDOK_KEYS=4s:space gives headless, with the same error lines,
// which name the parameter (`URL parameter "time": ...`) where the variable's name stood.
//
//   time   ZENDOK_TIME      keys   ZENDOK_KEYS      limit   ZENDOK_LIMIT
//
// capture and trace are refused: the page has no files to write. `embed` is the page's own
// (page.js takes it out before the rest comes here), but the list of known ones names it. An explicit limit ends the
// page's run as it ends a headless one; without one the page plays as long as it is open.

#include <string>
#include <vector>

#include "host/settings/settings.hpp"

namespace host::browser {

struct UrlParameter {
  std::string name;   // decoded, as URLSearchParams gives it
  std::string value;
};

struct PageSettings {
  Settings settings;
  bool limited = false;  // a limit was given
};

// False with a one-line `error` for an unknown, repeated or refused parameter, or a value
// the reader refuses.
bool read_url_settings(const std::vector<UrlParameter>& parameters, PageSettings& page, std::string& error);

}  // namespace host::browser
