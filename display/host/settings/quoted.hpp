#pragma once
// A setting's text as error messages show it: in double quotes, with control characters
// written as \xNN so that the message stays on one line.

#include <string>
#include <string_view>

namespace host {

inline std::string quoted(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(text.size() + 2);
  result += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      result += "\\x";
      result += hex[byte >> 4];
      result += hex[byte & 15];
    } else {
      result += c;
    }
  }
  result += '"';
  return result;
}

}  // namespace host
