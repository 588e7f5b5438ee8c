#pragma once
// What a screenshot of the fade intros shows: whether their picture is on the screen.

#include <stdint.h>

#include <string>
#include <vector>

#include "dosbox_colour.hpp"
#include "screen_dump.hpp"

// The edition's picture as the build embeds it ("lumora", "vusk"), for telling when the
// intro is on screen.
std::vector<uint8_t> fade_picture(const std::string& name);

// Nine in ten of the picture's cells drawn as its characters draw them, read back with the
// fonts of the dump; cells of one colour (blanks, full blocks) tell nothing and are passed
// over.
bool shows_picture(const Picture& shot, const ScreenDump& fonts, const std::vector<uint8_t>& image);
