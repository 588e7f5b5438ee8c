#include "host/terminal/tmux_passthrough.hpp"

#include <algorithm>

namespace host::terminal {

namespace {

void wrap(const std::string& bytes, size_t from, size_t to, std::string& out) {
  out += "\x1bPtmux;";
  for (size_t i = from; i < to; ++i) {
    if (bytes[i] == '\x1b') out += '\x1b';
    out += bytes[i];
  }
  out += "\x1b\\";
}

// Where the passthrough that holds `at` ends (past its ESC \): inside one every ESC comes
// doubled, so its own end is the backslash after an odd run of ESCs. npos when it does not.
size_t passthrough_end(const std::string& bytes, size_t at) {
  // From the byte before `at`: a passthrough written whole ends there.
  for (size_t i = bytes.find('\\', at > 0 ? at - 1 : 0); i != std::string::npos; i = bytes.find('\\', i + 1)) {
    size_t escapes = 0;
    while (escapes < i && bytes[i - 1 - escapes] == '\x1b') ++escapes;
    if (escapes % 2 == 1) return i + 1;
  }
  return std::string::npos;
}

// What the passthroughs in bytes[0, end) carry, joined.
std::string unwrapped(const std::string& bytes, size_t end) {
  std::string inner;
  for (size_t start = bytes.find("\x1bPtmux;"); start != std::string::npos && start < end;
       start = bytes.find("\x1bPtmux;", start + 1)) {
    const size_t stop = std::min(passthrough_end(bytes, start + 7), end);
    for (size_t i = start + 7; i + 2 < stop; ++i) {
      inner += bytes[i];
      if (bytes[i] == '\x1b') ++i;
    }
  }
  return inner;
}

}  // namespace

void append_tmux_passthrough(const std::string& bytes, std::string& out) {
  size_t from = 0;
  for (size_t end = bytes.find("\x1b\\"); end != std::string::npos; end = bytes.find("\x1b\\", from)) {
    wrap(bytes, from, end + 2, out);
    from = end + 2;
  }
  if (from < bytes.size()) wrap(bytes, from, bytes.size(), out);
}

void TmuxPassthrough::encode(const RgbPicture& picture, const PicturePlacement& placement, std::string& out) const {
  // One passthrough for the whole picture: tmux sends the cursor home after each.
  std::string inner;
  inner_->encode(picture, placement, inner);
  wrap(inner, 0, inner.size(), out);
}

// The passthrough being written goes out whole, then whatever ends the inner protocol's
// transfer, wrapped in turn.
std::string TmuxPassthrough::finish_cut(const std::string& bytes, size_t at) const {
  const size_t end = passthrough_end(bytes, at);
  if (end == std::string::npos) return {};
  std::string rest = bytes.substr(at, end - at);
  const std::string inner = unwrapped(bytes, end);
  append_tmux_passthrough(inner_->finish_cut(inner, inner.size()), rest);
  return rest;
}

std::string TmuxPassthrough::removal() const {
  std::string wrapped;
  append_tmux_passthrough(inner_->removal(), wrapped);
  return wrapped;
}

}  // namespace host::terminal
