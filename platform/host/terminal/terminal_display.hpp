#pragma once
// The terminal display: the adapter as characters and half blocks, or as its picture where
// the terminal shows pictures; keys from the terminal's bytes.

#include <memory>
#include <string>

#include "host/machine/display.hpp"
#include "host/settings/settings.hpp"

namespace host {

// Takes the terminal over, drawing as `output` says (ZENDOK_TERMINAL); nullptr with a
// one-line `error` when it cannot be had.
std::unique_ptr<Display> open_terminal_display(TerminalOutput output, std::string& error);

}  // namespace host
