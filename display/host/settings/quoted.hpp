#pragma once
// A setting's text as error messages show it: in double quotes.

#include <string>
#include <string_view>

namespace host {

inline std::string quoted(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '"';
  result += text;
  result += '"';
  return result;
}

}  // namespace host
