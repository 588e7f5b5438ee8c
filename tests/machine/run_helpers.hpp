/*
 * Lets a test pass just a program body, its scripted keys and an optional observer, and builds the
 * run options around them.
 */
#pragma once
// Running a few operations on a fresh headless machine, in virtual time.

#include <functional>
#include <string>
#include <vector>

#include "host/machine/machine.hpp"
#include "host/settings/settings.hpp"

namespace host_test {

inline host::ScriptedKey at(uint64_t time_ns, host::Key key, bool down) { return {time_ns, {key, down}}; }

inline host::RunResult run(const std::function<void()>& body, std::vector<host::ScriptedKey> keys = {},
                           std::function<void(const host::Operation&)> on_operation = {}) {
  host::RunOptions options;
  options.settings.keys = std::move(keys);
  // Sixty seconds of virtual time, so a body that never ends still gives a result.
  options.settings.limit_ns = 60ull * 1'000'000'000;
  options.on_operation = std::move(on_operation);
  return host::run_program(body, options);
}

inline constexpr uint64_t ms = 1'000'000;

}  // namespace host_test
