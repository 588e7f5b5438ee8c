#pragma once
// The terminal display: the adapter as characters and half blocks, keys from the terminal's
// bytes.

#include <memory>
#include <string>

#include "host/machine/display.hpp"

namespace host {

// Takes the terminal over; nullptr with a one-line `error` when it cannot be had.
std::unique_ptr<Display> open_terminal_display(std::string& error);

}  // namespace host
