#pragma once
// The screen as one picture through the kitty graphics protocol: the scan-out enlarged by the
// largest whole factor that fits the terminal's pixels, centred, sent zlib-compressed as
// image 1 in one placement that each new picture replaces in place.

#include <stdint.h>

#include <string>

#include "host/scan_out/picture.hpp"

namespace host::terminal {

// The query: a one-pixel image the terminal checks and answers, never keeps or shows.
inline constexpr const char* kitty_graphics_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";

// The terminal's text area: its cells and, where it says, its pixels.
struct TerminalArea {
  uint16_t columns = 80, rows = 25;
  uint16_t width = 0, height = 0;  // pixels; 0 when unknown
};

// Where the enlarged picture lies in the text area.
struct PicturePlacement {
  unsigned factor = 0;  // 0: it does not fit at all
  unsigned width = 0, height = 0;
  unsigned column = 0, row = 0;  // its first cell
  unsigned x = 0, y = 0;         // pixels into that cell
};

PicturePlacement place_picture(unsigned width, unsigned height, const TerminalArea& area);

// Appends the bytes that show `picture` as placed (the placement must fit).
void encode_kitty_picture(const RgbPicture& picture, const PicturePlacement& placement, std::string& out);

// Removes the picture and frees the terminal's memory of it.
inline constexpr const char* kitty_graphics_delete = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

}  // namespace host::terminal
