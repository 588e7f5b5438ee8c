#pragma once
// Windows: our paths and messages are UTF-8; Windows' own calls take UTF-16.

#include <string>

namespace host::process {

// Empty when `text` is not UTF-8.
std::wstring wide_path(const std::string& text);
std::string utf8_text(const std::wstring& text);

}  // namespace host::process
