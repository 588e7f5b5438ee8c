/*
 * Escapes text for a one-line message and shortens it when its escaped form is too long. Lengths
 * are measured on the escaped form, so the limit holds for what is displayed and not for the bytes
 * read.
 */
#include "host/settings/quoted.hpp"

namespace host {

namespace {

void append_shown(unsigned char byte, std::string& out) {
  static constexpr char hex[] = "0123456789ABCDEF";
  if (byte >= 0x20 && byte < 0x7F) {
    out += static_cast<char>(byte);
    return;
  }
  out += "\\x";
  out += hex[byte >> 4];
  out += hex[byte & 15];
}

// Must agree with append_shown: one character for a printable byte, four for \xNN.
size_t shown_length(unsigned char byte) { return byte >= 0x20 && byte < 0x7F ? 1 : 4; }

}  // namespace

std::string printable(std::string_view text, size_t most) {
  size_t whole = 0;
  for (const char c : text) whole += shown_length(static_cast<unsigned char>(c));
  std::string out;
  if (whole <= most) {
    for (const char c : text) append_shown(static_cast<unsigned char>(c), out);
    return out;
  }
  // The start says most about what the text was, the end tells texts with one start apart;
  // an escape is never cut in two.
  static constexpr std::string_view ellipsis = "...";
  const size_t room = most > ellipsis.size() ? most - ellipsis.size() : 0;
  // With `most` at 72 the room is 69, shared as 46 for the head and 19 + 4 = 23 for the tail.
  size_t head_room = room * 2 / 3, tail_room = room - head_room;
  size_t head = 0, used = 0;
  while (head < text.size() && used + shown_length(static_cast<unsigned char>(text[head])) <= head_room)
    used += shown_length(static_cast<unsigned char>(text[head++]));
  size_t tail = text.size();
  used = 0;
  // Stopping at `head` keeps a byte from being shown in both parts.
  while (tail > head && used + shown_length(static_cast<unsigned char>(text[tail - 1])) <= tail_room)
    used += shown_length(static_cast<unsigned char>(text[--tail]));
  for (size_t i = 0; i < head; ++i) append_shown(static_cast<unsigned char>(text[i]), out);
  out += ellipsis;
  for (size_t i = tail; i < text.size(); ++i) append_shown(static_cast<unsigned char>(text[i]), out);
  return out;
}

}  // namespace host
