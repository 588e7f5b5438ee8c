#pragma once
// Headless: a display that shows nothing and takes no keys but the script's. It is not live,
// so the machine runs on its own virtual time, as fast as it goes, and stops at ZENDOK_LIMIT.

#include <memory>

#include "host/machine/display.hpp"

namespace host {

std::unique_ptr<Display> open_headless_display();

}  // namespace host
