/*
 * Converts between UTF-8 and UTF-16 with two calls each way: the first gets the length, the second
 * fills a string of just that size.
 */
#include "host/process/wide_path.hpp"

#include <windows.h>

namespace host::process {

std::wstring wide_path(const std::string& text) {
  if (text.empty()) return {};
  // With MB_ERR_INVALID_CHARS malformed UTF-8 gives length 0, hence an empty result, instead of
  // text with replacement characters.
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string utf8_text(const std::wstring& text) {
  if (text.empty()) return {};
  int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace host::process
