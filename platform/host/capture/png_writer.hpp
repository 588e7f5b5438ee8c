#pragma once
// One indexed picture as a PNG: palette colour type, 4 bits a pixel for the 16 text colours,
// 8 for the 256 of mode 0x13, the palette exactly the picture's.

#include <stdio.h>

#include <string>

#include "host/scan_out/picture.hpp"

namespace host {

// Writes to an open stream; on failure returns false with libpng's reason in `reason`.
bool write_indexed_png(FILE* stream, const IndexedPicture& picture, std::string& reason);

}  // namespace host
