#pragma once
// A stored picture read back for the tests, addressed as the fades see it: 1-based columns
// and rows.

#include <stdint.h>

#include <string>
#include <vector>

namespace art_test {

struct PictureFile {
  std::vector<uint8_t> bytes;

  uint8_t character(int column, int row) const { return bytes[offset(column, row)]; }
  uint8_t attribute(int column, int row) const { return bytes[offset(column, row) + 1]; }
  // The characters of `row` from `first` to `last`, inclusive.
  std::string text(int row, int first, int last) const;
  bool row_blank(int row) const;

  static size_t offset(int column, int row) { return static_cast<size_t>(((row - 1) * 80 + (column - 1)) * 2); }
};

// fade/art/NAME.bin as stored.
PictureFile load_picture(const std::string& name);
// fade/art/NAME.art as stored.
std::string load_source(const std::string& name);

}  // namespace art_test
