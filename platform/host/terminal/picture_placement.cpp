/*
 * Works out the scale and centred position of a picture in the terminal's text area, and enlarges
 * its pixels by a whole factor. A placement with factor 0 means nothing can be drawn, and its
 * other fields are then zero too.
 */
#include "host/terminal/picture_placement.hpp"

#include <algorithm>

namespace host::terminal {

PicturePlacement place_picture(unsigned width, unsigned height, const TerminalArea& area, PlacementRule rule) {
  PicturePlacement placement;
  // With no rows this subtraction wraps round, so the check below tests area.rows as well as
  // `rows`.
  const unsigned rows = rule.last_row_free ? area.rows - 1u : area.rows;
  if (area.width == 0 || area.height == 0 || area.columns == 0 || area.rows == 0 || rows == 0 || width == 0 ||
      height == 0)
    return placement;
  // Whole cells only: a cell's pixels are the area's divided evenly.
  const unsigned cell_width = area.width / area.columns, cell_height = area.height / area.rows;
  if (cell_width == 0 || cell_height == 0) return placement;
  const unsigned usable_width = cell_width * area.columns, usable_height = cell_height * rows;
  // A 320x200 picture in 80x25 cells of 10x20 pixels gets factor 2: 640x400, leaving 80 pixels at
  // the left and 50 at the top, so column 8, row 2 and y 10.
  placement.factor = std::min(usable_width / width, usable_height / height);
  if (placement.factor == 0) return placement;
  placement.width = width * placement.factor;
  placement.height = height * placement.factor;
  placement.cell_width = cell_width;
  placement.cell_height = cell_height;
  const unsigned left = (usable_width - placement.width) / 2, top = (usable_height - placement.height) / 2;
  placement.column = left / cell_width;
  placement.row = top / cell_height;
  // Under whole_cells the remainder is dropped, so the picture sits less than a cell left of and
  // above true centre.
  if (!rule.whole_cells) {
    placement.x = left % cell_width;
    placement.y = top % cell_height;
  }
  return placement;
}

std::vector<uint8_t> enlarged_rgb(const RgbPicture& picture, unsigned factor) {
  // Each row of the picture once widened, then copied.
  const size_t row_bytes = size_t(picture.width) * factor * 3;
  std::vector<uint8_t> rows(row_bytes * picture.height * factor);
  for (unsigned y = 0; y < picture.height; ++y) {
    uint8_t* row = rows.data() + size_t(y) * factor * row_bytes;
    const uint32_t* pixel = picture.pixels.data() + size_t(y) * picture.width;
    uint8_t* at = row;
    for (unsigned x = 0; x < picture.width; ++x)
      for (unsigned copy = 0; copy < factor; ++copy) {
        *at++ = static_cast<uint8_t>(pixel[x] >> 16);
        *at++ = static_cast<uint8_t>(pixel[x] >> 8);
        *at++ = static_cast<uint8_t>(pixel[x]);
      }
    // Starts at 1 because the widened row is itself the first copy.
    for (unsigned copy = 1; copy < factor; ++copy) std::copy(row, row + row_bytes, row + copy * row_bytes);
  }
  return rows;
}

}  // namespace host::terminal
