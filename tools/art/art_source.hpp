#pragma once
// The editable form of a 4000-byte text-mode picture: a grid of characters and a grid of
// attribute letters, 25 lines of 80 each, in a UTF-8 text file.
//
//   # a comment
//   attribute W 0F  # why   letter W stands for attribute 0x0F (a comment may follow)
//   characters
//   |...80 characters...|   25 lines, each between two bars (the bars keep trailing blanks)
//   attributes
//   |...80 letters.....|    25 lines
//
// Characters are written as the code page 437 glyphs they show (█ ▄ ░ ╓ ...), so the grid
// reads as the picture looks.

#include <stdint.h>

#include <array>
#include <string>

namespace art {

inline constexpr int columns = 80;
inline constexpr int rows = 25;
inline constexpr size_t picture_bytes = columns * rows * 2;

using Picture = std::array<uint8_t, picture_bytes>;

// Turns the source text into the picture. On a fault returns false with a one-line
// `error` naming the line.
bool compile_picture(const std::string& source, Picture& picture, std::string& error);

}  // namespace art
