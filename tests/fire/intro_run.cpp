/*
 * Builds headless settings and runs a routine as the main program, ending it with exit code 0 if
 * it returns.
 */
#include "intro_run.hpp"

#include <gtest/gtest.h>

#include <map>

#include "console.hpp"
#include "headless_settings.hpp"

namespace fire_test {

host::Settings headless_settings(const std::string& keys, const std::string& time) {
  std::map<std::string, std::string> variables{
      {"ZENDOK_DISPLAY", "headless"}, {"ZENDOK_TIME", time}, {"ZENDOK_LIMIT", "30s"}};
  // Without a script the variable is left out altogether, not set to an empty one.
  if (!keys.empty()) variables["ZENDOK_KEYS"] = keys;
  return test_support::settings_from(variables);
}

// Takes the options as given, so the caller must fill in the settings.
host::RunResult run_headless(const std::function<void()>& routine, host::RunOptions options) {
  return host::run_program(
      [&] {
        routine();
        exit_program(0);
      },
      options);
}

host::RunResult run_headless(const std::function<void()>& routine) {
  host::RunOptions options;
  options.settings = headless_settings();
  return run_headless(routine, options);
}

}  // namespace fire_test
