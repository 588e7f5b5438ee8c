/*
 * Appends the Base64 form of a run of bytes to a string, with no line breaks, turning each three
 * bytes into four characters.
 */
#pragma once
// Base64, as the picture protocols carry their data in escape sequences.

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace host::terminal {

inline void append_base64(const uint8_t* bytes, size_t count, std::string& out) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.reserve(out.size() + (count + 2) / 3 * 4);
  for (size_t i = 0; i < count; i += 3) {
    const uint32_t group = uint32_t(bytes[i]) << 16 | (i + 1 < count ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < count ? bytes[i + 2] : 0);
    out += digits[group >> 18 & 63];
    out += digits[group >> 12 & 63];
    // A missing byte gives '=' in place of a digit: the single byte 0x4D becomes "TQ==".
    out += i + 1 < count ? digits[group >> 6 & 63] : '=';
    out += i + 2 < count ? digits[group & 63] : '=';
  }
}

}  // namespace host::terminal
