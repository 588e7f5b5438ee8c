#pragma once
// Settings for a headless test run, read through the same parser as the environment, so
// tests write their keys, times and limits as a user would.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/settings/settings.hpp"

namespace test_support {

inline host::Settings settings_from(const std::map<std::string, std::string>& variables) {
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

}  // namespace test_support
