#pragma once
// Where the screen's picture lies in the terminal: enlarged by the largest whole factor that
// fits the text area's pixels, the same across and down, and centred.

#include <stdint.h>

#include <vector>

#include "host/scan_out/picture.hpp"

namespace host::terminal {

// The terminal's text area: its cells and, where it says, its pixels.
struct TerminalArea {
  uint16_t columns = 80, rows = 25;
  uint16_t width = 0, height = 0;  // pixels; 0 when unknown
};

// What a way of drawing pictures needs of the place it draws at.
struct PlacementRule {
  // The picture starts on a cell's corner: the protocol has no offset into a cell.
  bool whole_cells = false;
  // The last row stays free: the terminal moves the cursor below the picture, which must not
  // scroll the screen.
  bool last_row_free = false;
};

// Where the enlarged picture lies in the text area.
struct PicturePlacement {
  unsigned factor = 0;  // 0: it does not fit at all
  unsigned width = 0, height = 0;
  unsigned column = 0, row = 0;  // its first cell
  unsigned x = 0, y = 0;         // pixels into that cell
  unsigned cell_width = 0, cell_height = 0;
  friend bool operator==(const PicturePlacement&, const PicturePlacement&) = default;
};

PicturePlacement place_picture(unsigned width, unsigned height, const TerminalArea& area,
                               PlacementRule rule = {});

// The picture enlarged `factor` times across and down, as 8-bit RGB, row by row.
std::vector<uint8_t> enlarged_rgb(const RgbPicture& picture, unsigned factor);

}  // namespace host::terminal
