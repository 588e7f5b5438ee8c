#include "host/terminal/terminal_pictures.hpp"

#include "host/scan_out/scan_out.hpp"
#include "host/terminal/picture_choice.hpp"

namespace host::terminal {

TerminalPictures::Drawn TerminalPictures::show(const Adapter& adapter, uint64_t retrace, const TerminalArea& area,
                                               bool whole, std::string& out) {
  if (!protocol_) return Drawn::not_at_all;
  scan_out(adapter, retrace, picture_);
  const PicturePlacement placement = place_picture(picture_.width, picture_.height, area, protocol_->rule());
  if (placement.factor == 0) return Drawn::not_at_all;
  Drawn drawn = Drawn::as_before;
  if (!shown_ || whole || placement != placement_) {
    // The cells and their colours go: the picture stands on a blank screen, the cursor on
    // its first cell.
    out += "\x1b[0m\x1b[2J\x1b[" + std::to_string(placement.row + 1) + ";" + std::to_string(placement.column + 1) + "H";
    drawn = Drawn::on_blank_screen;
    drawn_ = false;
    if (protocol_->needs_cursor_settled()) cursor_ = Cursor::unsettled;
  } else if (drawn_ && picture_.pixels == sent_.pixels && picture_.width == sent_.width) {
    return drawn;
  }
  shown_ = true;
  placement_ = placement;
  if (protocol_->needs_cursor_settled() && cursor_ != Cursor::settled) {
    if (cursor_ == Cursor::unsettled) out += device_attributes_query;
    cursor_ = Cursor::asked;
    return drawn;
  }
  if (drawn == Drawn::as_before)
    out += "\x1b[" + std::to_string(placement.row + 1) + ";" + std::to_string(placement.column + 1) + "H";
  protocol_->encode(picture_, placement, out);
  std::swap(sent_, picture_);
  drawn_ = true;
  return drawn;
}

void TerminalPictures::remove(std::string& out) {
  if (!shown_) return;
  out += removal();
  shown_ = false;
  drawn_ = false;
}

std::string TerminalPictures::finish_cut(const std::string& bytes, size_t at) const {
  if (!protocol_ || at == 0) return {};
  return protocol_->finish_cut(bytes, at);
}

bool TerminalPictures::answer_seen() {
  if (cursor_ != Cursor::asked) return false;
  cursor_ = Cursor::settled;
  return true;
}

}  // namespace host::terminal
