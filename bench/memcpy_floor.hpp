#pragma once
// The floor every benchmark here is set beside: a plain memcpy of as many bytes as the
// measured code writes, in the same run.

#include <benchmark/benchmark.h>
#include <stdint.h>
#include <string.h>

#include <vector>

inline void measure_memcpy(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  for (auto _ : state) {
    memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
