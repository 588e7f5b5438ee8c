#pragma once
// What a screenshot of the fire intro shows: mode 0x13, and flames in the fire's area.

#include "dosbox_colour.hpp"

// 320 x 200, or doubled by DOSBox.
bool graphics_shot(const Picture& shot);
// Pixel (x, y) of the 320 x 200 picture, whether DOSBox doubled it or not.
Rgb pixel(const Picture& shot, int x, int y);
inline bool black(Rgb colour) { return colour == Rgb{0, 0, 0}; }
// Anything lit from row 92 down.
bool has_fire(const Picture& shot);
