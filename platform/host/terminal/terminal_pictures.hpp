#pragma once
// The screen drawn as one picture by the protocol the terminal was found to have: placed,
// sent only when it looks different, and, through tmux, only once tmux has answered what
// was asked after the last picture, by when it has put the terminal's cursor back where
// the picture goes.

#include <stdint.h>

#include <memory>
#include <string>

#include "host/pc/adapter.hpp"
#include "host/terminal/picture_protocol.hpp"

namespace host::terminal {

class TerminalPictures {
 public:
  void use(std::unique_ptr<PictureProtocol> protocol) { protocol_ = std::move(protocol); }
  bool wanted() const { return protocol_ != nullptr; }
  // The terminal holds a picture of ours.
  bool shown() const { return shown_; }

  enum class Drawn { not_at_all, as_before, on_blank_screen };
  // Appends what draws the adapter's picture at this retrace in the area: not_at_all where
  // pictures are not wanted or it does not fit (cells must do); on_blank_screen when the
  // screen was cleared for it (`whole`: after a resize or cells, or for the first picture).
  Drawn show(const Adapter& adapter, uint64_t retrace, const TerminalArea& area, bool whole, std::string& out);
  // Appends what removes the picture, which is then no longer shown.
  void remove(std::string& out);
  std::string removal() const { return protocol_ ? protocol_->removal() : std::string(); }
  // What ends the picture whose write stopped at `at` of `bytes` (nothing where none began).
  std::string finish_cut(const std::string& bytes, size_t at) const;

  // The last show() left the adapter's picture undrawn, waiting for tmux: a later one must
  // draw it.
  bool behind() const { return behind_; }
  // The device attributes came during the run: tmux's answer to the question asked after the
  // last picture (or after the cursor went to its place), if one was asked.
  void answer_seen();

 private:
  std::unique_ptr<PictureProtocol> protocol_;
  bool shown_ = false;
  bool drawn_ = false;  // sent_ is in the terminal (or on its way)
  bool behind_ = false;
  enum class Cursor { settled, asked } cursor_ = Cursor::settled;
  PicturePlacement placement_;
  RgbPicture picture_, sent_;
};

}  // namespace host::terminal
