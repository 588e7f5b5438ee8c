#pragma once
// The screen's picture as an inline image (OSC 1337 File=, as WezTerm, iTerm2 and mlterm
// take it): the enlarged picture as a PNG, drawn from the cursor's cell at its own size.
// The terminal moves the cursor below the picture, so the last row stays free.

#include "host/terminal/picture_protocol.hpp"

namespace host::terminal {

// The picture as an 8-bit RGB PNG, compressed by zlib.
std::string rgb_png(const std::vector<uint8_t>& rgb, unsigned width, unsigned height);

class InlineImages final : public PictureProtocol {
 public:
  PlacementRule rule() const override { return {.whole_cells = true, .last_row_free = true}; }
  void encode(const RgbPicture& picture, const PicturePlacement& placement, std::string& out) const override;
  // A picture cut short is sent whole: it is one sequence.
  std::string finish_cut(const std::string& bytes, size_t at) const override;
  std::string removal() const override { return {}; }
};

}  // namespace host::terminal
