#pragma once
// The browser display: the adapter's pictures on the page's canvas, the page's keys and
// taps to the keyboard model, every wait a sleep that hands control back to the page.

#include <memory>

#include "host/machine/display.hpp"

namespace host::browser {

// `limited`: the page was given a limit, which then ends the run as it ends a headless one.
std::unique_ptr<Display> make_browser_display(bool limited);

}  // namespace host::browser
