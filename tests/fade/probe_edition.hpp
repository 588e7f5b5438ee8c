#pragma once
// A small edition made for the tests: a patterned picture (so any stray write shows), six
// distinct messages with one empty slot, written away from the corners.

#include "fade_edition.hpp"

namespace fade_test {

inline constexpr int probe_column = 5;
inline constexpr int probe_row = 3;

// Slot 2 is empty; slot 3 is shorter than slot 1.
const FadeEdition& probe_edition();

}  // namespace fade_test
