#pragma once
// Pictures through tmux: each escape sequence of a protocol wrapped in tmux's passthrough
// (ESC P tmux; ... ESC \, every ESC inside doubled), which tmux hands to the terminal it
// runs in where its allow-passthrough option is on, and drops where it is off.
//
// tmux writes what passes through where the outer terminal's cursor stands, sends that
// cursor home after it, and puts it back on the pane's cursor once it has taken in what came
// with it: the cursor stands on the picture's first cell, each picture is one passthrough,
// and the next one waits until tmux has answered a question asked after it
// (needs_cursor_settled). tmux drops a passthrough over its input limit (1 MiB).

#include <memory>
#include <string>

#include "host/terminal/picture_protocol.hpp"

namespace host::terminal {

// Appends `bytes` wrapped, one passthrough for each sequence that ends in ESC \ (and one for
// what follows the last).
void append_tmux_passthrough(const std::string& bytes, std::string& out);

class TmuxPassthrough final : public PictureProtocol {
 public:
  explicit TmuxPassthrough(std::unique_ptr<PictureProtocol> inner) : inner_(std::move(inner)) {}
  PlacementRule rule() const override { return inner_->rule(); }
  void encode(const RgbPicture& picture, const PicturePlacement& placement, std::string& out) const override;
  std::string finish_cut(const std::string& bytes, size_t at) const override;
  std::string removal() const override;
  bool needs_cursor_settled() const override { return true; }

 private:
  std::unique_ptr<PictureProtocol> inner_;
};

}  // namespace host::terminal
