#pragma once
// The display a run plays on, as ZENDOK_DISPLAY asks (settings/display_table.hpp).

#include <memory>
#include <string>

#include "host/launch/open_window.hpp"
#include "host/machine/display.hpp"
#include "host/settings/display_table.hpp"
#include "host/settings/settings.hpp"

namespace host {

// The display asked for; unset (automatic), a window where one can be opened, else the
// terminal when there is one and it can show the intro. nullptr with a one-line `error`
// What the command line and the settings ask of the displays beyond which one it is.
struct DisplayWishes {
  WindowWishes window;                                   // --fullscreen, --keep-last-screen
  TerminalOutput terminal = TerminalOutput::automatic;  // ZENDOK_TERMINAL
};

// when it cannot be had.
std::unique_ptr<Display> choose_display(DisplayChoice choice, const DisplayWishes& wishes, std::string& error);

}  // namespace host
