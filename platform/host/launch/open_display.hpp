#pragma once
// The display a run plays on, as ZENDOK_DISPLAY asks (settings/display_table.hpp).

#include <memory>
#include <string>

#include "host/launch/open_window.hpp"
#include "host/machine/display.hpp"
#include "host/settings/display_table.hpp"

namespace host {

// The display asked for; unset (automatic), a window where one can be opened, else the
// terminal when there is one and it can show the intro. nullptr with a one-line `error`
// when it cannot be had. `wishes` are the command line's, for a window.
std::unique_ptr<Display> choose_display(DisplayChoice choice, const WindowWishes& wishes, std::string& error);

}  // namespace host
