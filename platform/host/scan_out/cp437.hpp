#pragma once
// Code page 437, the character set of the text page, in Unicode.

#include <stdint.h>

namespace host {

// The Unicode character that code page 437 code `code` shows on screen.
char32_t cp437_to_unicode(uint8_t code);

}  // namespace host
