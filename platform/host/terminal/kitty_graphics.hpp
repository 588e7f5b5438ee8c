#pragma once
// The screen's picture through the kitty graphics protocol: sent zlib-compressed as image 1
// in one placement that each new picture replaces in place, offset into its first cell by
// the pixels the centring asks for.

#include "host/terminal/picture_protocol.hpp"

namespace host::terminal {

// The query: a one-pixel image the terminal checks and answers, never keeps or shows.
inline constexpr const char* kitty_graphics_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";

// Removes the picture and frees the terminal's memory of it.
inline constexpr const char* kitty_graphics_delete = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

class KittyGraphics final : public PictureProtocol {
 public:
  PlacementRule rule() const override { return {}; }
  void encode(const RgbPicture& picture, const PicturePlacement& placement, std::string& out) const override;
  std::string finish_cut(const std::string& bytes, size_t at) const override;
  std::string removal() const override { return kitty_graphics_delete; }
};

}  // namespace host::terminal
