#pragma once
// A TIME of the key script and of ZENDOK_LIMIT: a non-negative decimal number with unit
// s (seconds), ms (milliseconds) or f (retraces since start; whole numbers only).

#include <stdint.h>

#include <string>
#include <string_view>

namespace host {

// Reads `text` into nanoseconds on the retrace timeline (`12f` is the start of retrace
// 12). Fractions finer than a nanosecond are dropped. On bad text returns false with a
// short `error` that says what is wrong, e.g. `unknown time unit "x" (use s, ms or f)`.
bool parse_script_time(std::string_view text, uint64_t& time_ns, std::string& error);

}  // namespace host
