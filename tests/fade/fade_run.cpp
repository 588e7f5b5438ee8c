/*
 * Runs an edition on the headless machine and sorts its stream of operations into steps and
 * message writes while the program is still running. The callback sees each operation as it is
 * recorded, so the engine's globals and the adapter's page can be sampled at that moment; after
 * the run only their last state would be left. The final screen is copied from the last adapter
 * once the program has ended.
 */
#include "fade_run.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string.h>

#include "fade_engine.hpp"
#include "headless_settings.hpp"

namespace fade_test {

namespace {

host::Settings headless_settings(const FadeOptions& options) {
  std::map<std::string, std::string> variables{{"ZENDOK_DISPLAY", "headless"}, {"ZENDOK_LIMIT", options.limit}};
  // Without a script the variable is left out altogether, so the run goes on until its limit.
  if (!options.keys.empty()) variables["ZENDOK_KEYS"] = options.keys;
  return test_support::settings_from(variables);
}

std::array<int, 3> backdrop_now() { return {BackdropColor.red, BackdropColor.green, BackdropColor.blue}; }

bool is(const host::Operation& operation, const char* name) { return strcmp(operation.name(), name) == 0; }

}  // namespace

std::vector<host::Operation> FadeRun::named(const std::string& name) const {
  std::vector<host::Operation> found;
  for (const host::Operation& operation : operations)
    if (name == operation.name()) found.push_back(operation);
  return found;
}

// The credits are recognised by their "text_mode" operation; the start-up mode set is recorded as
// "mode" and does not match.
uint64_t FadeRun::credits_time_ns() const {
  for (const host::Operation& operation : operations)
    if (is(operation, "text_mode")) return operation.time_ns;
  return 0;
}

FadeRun run_fade(const FadeEdition& edition, const FadeOptions& fade) {
  FadeRun run;
  host::RunOptions options;
  options.settings = headless_settings(fade);
  options.before_start = fade.before_start;
  bool in_step = false;
  options.on_operation = [&](const host::Operation& operation) {
    run.operations.push_back(operation);
    if (is(operation, "retrace_start")) {
      // Level and backdrop are sampled at the retrace, before the step's DAC writes.
      run.steps.push_back({operation.retrace, operation.time_ns, FadeLevel, backdrop_now(), {}});
      if (run.steps.size() == 1) memcpy(run.page_at_first_step.data(), host::last_adapter().text_page, text_page_bytes);
      in_step = true;
    }
    // Placed after the retrace check so that a step's list begins with its own retrace_start; the
    // delay is added before the step closes.
    if (in_step) {
      run.steps.back().writes.push_back(operation);
      if (is(operation, "delay")) in_step = false;
    }
    // The credits use write_line too, so lines after their mode set are not messages.
    if (is(operation, "write_line") && run.credits_time_ns() == 0) {
      const host::Adapter& adapter = host::last_adapter();
      MessageWrite write{operation.time_ns, MessageSlot, FadeLevel, backdrop_now(), operation.text, {},
                         adapter.cursor_column + 1, adapter.cursor_row + 1};
      memcpy(write.page.data(), adapter.text_page, text_page_bytes);
      run.messages.push_back(write);
    }
  };
  run.result = host::run_program([&] { run_fade_intro(edition); }, options);
  run.final_screen = host::last_adapter();
  return run;
}

// A cell is two bytes, character first: row 3, column 5 is at 2 * (80 * 2 + 4) = 328.
std::string row_text(const uint8_t* page, int row, int from, int count) {
  std::string text;
  for (int column = from; column < from + count; ++column) text += char(page[2 * (80 * (row - 1) + column - 1)]);
  return text;
}

}  // namespace fade_test
