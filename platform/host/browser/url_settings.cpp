/*
 * Checks the URL's parameters against a table, then lets the settings reader look them up as if
 * they were environment variables. Names, repeats and refusals are settled first, so the lookups
 * that follow can take the first match. An error from the reader is reworded to name the
 * parameter, and the caller's page is written only on success.
 */
#include "host/browser/url_settings.hpp"

#include <string_view>

#include "host/settings/quoted.hpp"

namespace host::browser {

namespace {

struct Mapping {
  std::string_view parameter;
  const char* variable;
  const char* refused;  // why the page cannot do it; nullptr when it can
};

constexpr Mapping mappings[] = {
    {"time", "ZENDOK_TIME", nullptr},
    {"keys", "ZENDOK_KEYS", nullptr},
    {"limit", "ZENDOK_LIMIT", nullptr},
    {"capture", "ZENDOK_CAPTURE", "the page writes no files; run the native program headless for a capture"},
    {"trace", "ZENDOK_TRACE", "the page writes no files; run the native program headless for a trace"},
};

const Mapping* mapping_of(std::string_view name) {
  for (const Mapping& mapping : mappings) {
    if (mapping.parameter == name) return &mapping;
  }
  return nullptr;
}

}  // namespace

bool read_url_settings(const std::vector<UrlParameter>& parameters, PageSettings& page, std::string& error) {
  error.clear();
  for (size_t i = 0; i < parameters.size(); ++i) {
    const UrlParameter& parameter = parameters[i];
    const Mapping* mapping = mapping_of(parameter.name);
    if (mapping == nullptr) {
      error = "URL parameter " + quoted(parameter.name) + " is unknown (use time, keys, limit or embed)";
      return false;
    }
    // Only earlier entries are compared, so the second occurrence is the one reported, even when
    // both values are empty.
    for (size_t j = 0; j < i; ++j) {
      if (parameters[j].name == parameter.name) {
        error = "URL parameter " + quoted(parameter.name) + " is given twice";
        return false;
      }
    }
    // An empty value counts as unset, as in the environment.
    if (mapping->refused != nullptr && !parameter.value.empty()) {
      error = "URL parameter " + quoted(mapping->parameter) + ": " + mapping->refused;
      return false;
    }
  }

  const auto value_of = [&](std::string_view name) -> const std::string* {
    for (const UrlParameter& parameter : parameters) {
      if (parameter.name == name) return &parameter.value;
    }
    return nullptr;
  };
  // Stands in for getenv: the pointer it returns points into `parameters`, which outlives the
  // read. An absent or refused parameter gives nullptr, an empty one gives "".
  const auto environment = [&](const char* variable) -> const char* {
    for (const Mapping& mapping : mappings) {
      if (mapping.refused == nullptr && std::string_view(mapping.variable) == variable) {
        const std::string* value = value_of(mapping.parameter);
        return value != nullptr ? value->c_str() : nullptr;
      }
    }
    return nullptr;
  };

  // Filled separately so that a failed read leaves the caller's `page` as it was.
  PageSettings read;
  if (!read_settings(environment, read.settings, error)) {
    // The reader's line names the variable; the user typed the parameter.
    for (const Mapping& mapping : mappings) {
      const std::string_view variable = mapping.variable;
      // The colon keeps a variable whose name merely begins the same from matching. The first
      // comparison also proves the line is long enough for the second. "ZENDOK_TIME: x" becomes
      // `URL parameter "time": x`.
      if (error.compare(0, variable.size(), variable) == 0 && error.compare(variable.size(), 1, ":") == 0) {
        error = "URL parameter " + quoted(mapping.parameter) + error.substr(variable.size());
        break;
      }
    }
    return false;
  }
  const std::string* limit = value_of("limit");
  // `limit=` with no value leaves the run unlimited.
  read.limited = limit != nullptr && !limit->empty();
  page = std::move(read);
  return true;
}

}  // namespace host::browser
