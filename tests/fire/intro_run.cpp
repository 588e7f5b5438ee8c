#include "intro_run.hpp"

#include <gtest/gtest.h>

#include <map>

#include "console.hpp"

namespace fire_test {

host::Settings headless_settings(const std::string& keys, const std::string& time) {
  std::map<std::string, std::string> variables{
      {"ZENDOK_DISPLAY", "headless"}, {"ZENDOK_TIME", time}, {"ZENDOK_LIMIT", "30s"}};
  if (!keys.empty()) variables["ZENDOK_KEYS"] = keys;
  host::Settings settings;
  std::string error;
  bool read = host::read_settings(
      [&](const char* name) -> const char* {
        auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
      },
      settings, error);
  EXPECT_TRUE(read) << error;
  return settings;
}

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
