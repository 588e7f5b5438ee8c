// A whole headless run of lumora, from start-up to exit, with a key at 10 s (two cycles,
// then the credits and their 2 s pause): how many seconds of intro the substitute machine
// plays per second of wall-clock time.

#include <benchmark/benchmark.h>

#include <string>

#include "editions.hpp"
#include "fade_engine.hpp"
#include "host/machine/machine.hpp"
#include "host/settings/settings.hpp"

namespace {

host::Settings headless_with_key_at_10s() {
  host::Settings settings;
  std::string error;
  host::read_settings(
      [](const char* name) -> const char* {
        if (std::string(name) == "ZENDOK_DISPLAY") return "headless";
        if (std::string(name) == "ZENDOK_KEYS") return "10s:space";
        return nullptr;
      },
      settings, error);
  return settings;
}

void BM_lumora_whole_run(benchmark::State& state) {
  host::RunOptions options;
  options.settings = headless_with_key_at_10s();
  double intro_seconds = 0;
  for (auto _ : state) {
    host::RunResult result = host::run_program([] { run_fade_intro(lumora_edition); }, options);
    if (result.exit_code != 0) {
      state.SkipWithError("the run did not end on its credits");
      break;
    }
    intro_seconds += static_cast<double>(result.time_ns) / 1e9;
  }
  state.counters["intro_s_per_wall_s"] = benchmark::Counter(intro_seconds, benchmark::Counter::kIsRate);
  state.counters["intro_s"] = benchmark::Counter(intro_seconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_lumora_whole_run)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
