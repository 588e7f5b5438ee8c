#pragma once
// The screen's picture as sixel graphics, encoded by libsixel: one colour register for each
// colour the picture holds (16 in text mode, up to 256 in mode 0x13), given to libsixel as the
// palette so that nothing is quantised, drawn from the cursor's cell at its size.
// Sixel colours are percentages, so each channel comes back within 2 of its 8-bit level.
// The terminal moves the cursor below the picture, so the last row stays free.

#include "host/terminal/picture_protocol.hpp"

namespace host::terminal {

// The number of colour registers set to 256, and put back to the terminal's own (XTSMGRAPHICS).
inline constexpr const char* set_registers = "\x1b[?1;3;256S";
inline constexpr const char* reset_registers = "\x1b[?1;2S";

class SixelPictures final : public PictureProtocol {
 public:
  PlacementRule rule() const override { return {.whole_cells = true, .last_row_free = true}; }
  void encode(const RgbPicture& picture, const PicturePlacement& placement, std::string& out) const override;
  // A picture cut short is sent whole: it is one sequence.
  std::string finish_cut(const std::string& bytes, size_t at) const override;
  // The picture goes with the alternate screen; the registers are put back.
  std::string removal() const override { return reset_registers; }
};

}  // namespace host::terminal
