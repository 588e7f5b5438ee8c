// art_compile SOURCE OUTPUT: turns a picture's editable source into its 4000-byte file.

#include <stdio.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "art_source.hpp"

// Exit status 2 means the arguments or the source were unusable, 1 that the output could not be
// written. Nothing is written before the picture has compiled, so a faulty source leaves an
// existing output as it was.
int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: art_compile SOURCE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "art_compile: %s cannot be read\n", argv[1]);
    return 2;
  }
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  art::Picture picture;
  std::string error;
  if (!art::compile_picture(source, picture, error)) {
    fprintf(stderr, "art_compile: %s: %s\n", argv[1], error.c_str());
    return 2;
  }
  // Written beside the target, so the rename stays within one file system and replaces the old
  // file in a single step.
  std::string temporary = std::string(argv[2]) + ".new";
  {
    // The enclosing block closes the stream, flushing it, before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
    if (!out) {
      fprintf(stderr, "art_compile: %s cannot be written\n", argv[2]);
      return 1;
    }
  }
  if (rename(temporary.c_str(), argv[2]) != 0) {
    fprintf(stderr, "art_compile: %s cannot be written\n", argv[2]);
    remove(temporary.c_str());
    return 1;
  }
  return 0;
}
