#pragma once
// Running fire code on a fresh headless machine, with a key script and a fixed clock.

#include <functional>
#include <string>

#include "host/machine/machine.hpp"

namespace fire_test {

inline constexpr const char* default_time = "21:47:05.33";

// Headless settings from a ZENDOK_KEYS script and a ZENDOK_TIME value, with a short limit so
// that a program that never ends fails fast.
host::Settings headless_settings(const std::string& keys = "", const std::string& time = default_time);

// Runs `routine` as the main routine; a routine that returns ends with exit_program(0).
host::RunResult run_headless(const std::function<void()>& routine, host::RunOptions options);
host::RunResult run_headless(const std::function<void()>& routine);

}  // namespace fire_test
