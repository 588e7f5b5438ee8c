/*
 * Reads stored art files whole into memory and answers questions about a row cell by cell through
 * the header's 1-based lookup.
 */
#include "picture_file.hpp"

#include <fstream>
#include <iterator>

namespace art_test {

std::string PictureFile::text(int row, int first, int last) const {
  std::string out;
  for (int column = first; column <= last; ++column) out.push_back(static_cast<char>(character(column, row)));
  return out;
}

bool PictureFile::row_blank(int row) const {
  for (int column = 1; column <= 80; ++column)
    if (character(column, row) != ' ') return false;
  return true;
}

static std::string read_all(const std::string& path) {
  // Binary mode keeps the bytes untranslated. A file that cannot be opened yields an empty string
  // rather than an error, so callers have to check the size.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PictureFile load_picture(const std::string& name) {
  std::string contents = read_all(std::string(ART_DIR) + "/" + name + ".bin");
  return PictureFile{std::vector<uint8_t>(contents.begin(), contents.end())};
}

std::string load_source(const std::string& name) { return read_all(std::string(ART_DIR) + "/" + name + ".art"); }

}  // namespace art_test
