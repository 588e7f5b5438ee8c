#pragma once
// main() of a benchmark program whose figures stand beside floors or peers measured in the
// same run: Google Benchmark's own table, then each figure as a ratio to its floor. Times move
// with the machine (up to 2x between two of them); the ratios much less, so they are what the
// documentation states.

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

struct Ratio {
  const char* figure;  // benchmark names as the table shows them
  const char* floor;
};

// The console table, and every run's real time per iteration in seconds, by name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a saved report is plain text.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      seconds_[run.benchmark_name()].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    }
  }

  // The median over the repetitions; 0 when the benchmark did not run (filtered out).
  double median(const std::string& name) const {
    auto found = seconds_.find(name);
    if (found == seconds_.end()) return 0;
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }

 private:
  std::map<std::string, std::vector<double>> seconds_;
};

inline int run_with_ratios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bool heading = false;
  for (const Ratio& ratio : ratios) {
    const double figure = reporter.median(ratio.figure), floor = reporter.median(ratio.floor);
    if (figure <= 0 || floor <= 0) continue;
    if (!heading) printf("\nratios to the floor or peer of this run (real time, median of the repetitions):\n");
    heading = true;
    printf("  %-44s %6.2fx %s\n", ratio.figure, figure / floor, ratio.floor);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_support
