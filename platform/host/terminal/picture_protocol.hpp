#pragma once
// One way of drawing the screen's picture in a terminal: kitty graphics, inline images or
// sixel, each alone or through tmux. The display chooses one from the terminal's answers
// (picture_choice.hpp) and keeps to cells, keys and pacing.

#include <stddef.h>

#include <string>

#include "host/scan_out/picture.hpp"
#include "host/terminal/picture_placement.hpp"

namespace host::terminal {

class PictureProtocol {
 public:
  virtual ~PictureProtocol() = default;
  virtual PlacementRule rule() const = 0;
  // Appends what draws the picture, enlarged as placed, at the cursor, which stands on the
  // placement's first cell.
  virtual void encode(const RgbPicture& picture, const PicturePlacement& placement, std::string& out) const = 0;
  // What ends a picture whose write stopped at `at` of `bytes`, so that what the terminal
  // reads next is taken as the commands it is.
  virtual std::string finish_cut(const std::string& bytes, size_t at) const = 0;
  // What removes the picture, frees the terminal's memory of it and puts back what showing
  // it changed; empty where leaving the alternate screen does all that.
  virtual std::string removal() const = 0;
  // The terminal's cursor follows the program's only once the terminal in between has
  // answered: the picture waits for that (tmux).
  virtual bool needs_cursor_settled() const { return false; }
};

}  // namespace host::terminal
