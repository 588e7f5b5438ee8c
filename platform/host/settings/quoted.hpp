#pragma once
// Text from outside (a setting, a path, a library's message) as an error line shows it:
// every byte outside printable ASCII written as \xNN, so that the line stays one line in
// every viewer (no control codes, no U+0085 or U+2028), and a long text cut in its middle
// to an ellipsis, so that the line stays short.

#include <stddef.h>

#include <string>
#include <string_view>

namespace host {

// At most this many characters of a text are shown.
inline constexpr size_t shown_most = 72;

// The text escaped, and shortened to `most` characters with "..." standing for the middle.
std::string printable(std::string_view text, size_t most = shown_most);

// The same in double quotes.
inline std::string quoted(std::string_view text) { return '"' + printable(text) + '"'; }

}  // namespace host
