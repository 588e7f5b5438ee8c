#include "host/terminal/terminal_pictures.hpp"

#include "host/scan_out/scan_out.hpp"
#include "host/terminal/picture_choice.hpp"

namespace host::terminal {

TerminalPictures::Drawn TerminalPictures::show(const Adapter& adapter, uint64_t retrace, const TerminalArea& area,
                                               bool whole, std::string& out) {
  behind_ = false;
  if (!protocol_) return Drawn::not_at_all;
  const bool settling = protocol_->needs_cursor_settled();
  // tmux has not answered yet: this picture is dropped, as one that finds the terminal busy.
  if (settling && cursor_ == Cursor::asked) {
    behind_ = true;
    return Drawn::as_before;
  }
  scan_out(adapter, retrace, picture_);
  const PicturePlacement placement = place_picture(picture_.width, picture_.height, area, protocol_->rule());
  if (placement.factor == 0) return Drawn::not_at_all;
  const std::string cursor =
      "\x1b[" + std::to_string(placement.row + 1) + ";" + std::to_string(placement.column + 1) + "H";
  Drawn drawn = Drawn::as_before;
  if (!shown_ || whole || placement != placement_) {
    // The cells and their colours go: the picture stands on a blank screen, the cursor on
    // its first cell.
    out += "\x1b[0m\x1b[2J" + cursor;
    drawn = Drawn::on_blank_screen;
    drawn_ = false;
    shown_ = true;
    placement_ = placement;
    if (settling) {
      // The picture follows once tmux has put the terminal's cursor there too.
      out += device_attributes_query;
      cursor_ = Cursor::asked;
      behind_ = true;
      return drawn;
    }
  } else if (drawn_ && picture_.pixels == sent_.pixels && picture_.width == sent_.width) {
    return drawn;
  } else {
    out += cursor;
  }
  protocol_->encode(picture_, placement, out);
  std::swap(sent_, picture_);
  drawn_ = true;
  if (settling) {
    // tmux sends the cursor home after what passes through, and back to the pane's cursor
    // once it has taken in what came with it: the next picture waits for its answer.
    out += device_attributes_query;
    cursor_ = Cursor::asked;
  }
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

void TerminalPictures::answer_seen() {
  if (cursor_ == Cursor::asked) cursor_ = Cursor::settled;
}

}  // namespace host::terminal
