#pragma once
// The core's one option, "Start time": the time of day the fire follows from its start. The
// system clock, or a fixed time written as ZENDOK_TIME takes it (HH:MM[:SS[.hh]]).

#include <string>

#include "host/settings/settings.hpp"

namespace host::libretro {

inline constexpr char system_clock_choice[] = "system clock";

// The values the frontend offers, the first its default: the system clock, then every half
// hour of the day.
std::string start_time_choices();

// Sets settings.time from the option's value (nullptr or the system clock: left unset). A
// value ZENDOK_TIME would refuse gives false and ZENDOK_TIME's one-line error, reworded
// for the option.
bool read_start_time(const char* value, Settings& settings, std::string& error);

}  // namespace host::libretro
