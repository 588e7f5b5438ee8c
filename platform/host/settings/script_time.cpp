/*
 * Reads a number with a unit into nanoseconds, using integers alone so that no rounding creeps in.
 * The text is cut into whole digits, fraction and unit, and each part is checked before anything
 * is computed. Sums are made in 128 bits and compared with the 64-bit range at the end; the result
 * is stored only on success.
 */
#include "host/settings/script_time.hpp"

#include "host/pc/retrace_timing.hpp"
#include "host/settings/quoted.hpp"
#include "host/settings/names.hpp"

namespace host {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Retrace counts stop here, about 450 years in, well inside 64-bit nanoseconds.
constexpr uint64_t most_retraces = 1'000'000'000'000;

}  // namespace

bool parse_script_time(std::string_view text, uint64_t& time_ns, std::string& error) {
  size_t end = 0;
  while (end < text.size() && is_digit(text[end])) ++end;
  const std::string_view whole = text.substr(0, end);
  std::string_view fraction;
  if (end < text.size() && text[end] == '.') {
    const size_t start = ++end;
    while (end < text.size() && is_digit(text[end])) ++end;
    fraction = text.substr(start, end - start);
    if (fraction.empty()) {
      error = quoted(text) + ": no digits after the decimal point";
      return false;
    }
  }
  // A number needs a digit before its point, so ".5s" is refused and "0.5s" accepted.
  if (whole.empty()) {
    error = quoted(text) + " is not a time (a number with unit s, ms or f)";
    return false;
  }

  std::string unit(text.substr(end));
  for (char& c : unit) c = ascii_lower(c);
  if (unit.empty()) {
    error = quoted(text) + ": missing time unit (use s, ms or f)";
    return false;
  }

  // Whole numbers past 19 digits overflow whatever the unit; leading zeros do not count.
  size_t first = 0;
  while (first + 1 < whole.size() && whole[first] == '0') ++first;
  const std::string_view significant = whole.substr(first);
  unsigned __int128 count = 0;
  bool too_large = significant.size() > 19;
  if (!too_large)
    for (char c : significant) count = count * 10 + static_cast<unsigned>(c - '0');

  unsigned __int128 ns = 0;
  if (unit == "f") {
    if (!fraction.empty()) {
      error = quoted(text) + ": a retrace count must be a whole number";
      return false;
    }
    // Checked before the conversion, so that retrace_start_ns is never given a count above the
    // limit.
    too_large = too_large || count > most_retraces;
    if (!too_large) ns = retrace_start_ns(static_cast<uint64_t>(count));
  } else if (unit == "s" || unit == "ms") {
    const unsigned fraction_digits = unit == "s" ? 9 : 6;
    unsigned __int128 scale = 1;
    for (unsigned i = 0; i < fraction_digits; ++i) scale *= 10;
    // Cannot overflow: 19 digits times 10^9 stays below 10^28, far inside 128 bits.
    ns = count * scale;
    // Only the digits down to a nanosecond matter.
    unsigned __int128 place = scale;
    // For "1.5ms" the scale is 1,000,000; the digit 5 adds 5 * 100,000, which makes 1,500,000 ns.
    for (size_t i = 0; i < fraction.size() && i < fraction_digits; ++i) {
      place /= 10;
      ns += place * static_cast<unsigned>(fraction[i] - '0');
    }
    too_large = too_large || ns > UINT64_MAX;
  } else {
    // An unknown unit is reported before a number that is too large.
    error = "unknown time unit " + quoted(text.substr(end)) + " (use s, ms or f)";
    return false;
  }
  if (too_large) {
    error = quoted(text) + ": time too large";
    return false;
  }
  time_ns = static_cast<uint64_t>(ns);
  return true;
}

}  // namespace host
