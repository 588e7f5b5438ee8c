#pragma once
// The credits screen both editions end on, as a text page: the first line in blue, then
// "tRUMEL - %zENDOK%rUK!%" in blue, white and light grey, all on the start-up background.

#include <stdint.h>

#include <array>
#include <string>

#include "vga.hpp"

namespace fade_test {

std::array<uint8_t, text_page_bytes> credits_screen(const std::string& first_line, uint8_t startup_attribute);

}  // namespace fade_test
