// The cost of the host adapter's scan-out, each beside its floor in the same run: a memcpy of
// as many bytes as the scan-out writes. And the cost of one retrace of an idle headless run.

#include <benchmark/benchmark.h>
#include <string.h>

#include <vector>

#include "floor_ratios.hpp"
#include "memcpy_floor.hpp"
#include "host/machine/machine.hpp"
#include "host/pc/adapter.hpp"
#include "host/scan_out/scan_out.hpp"
#include "vga.hpp"

namespace {

// A busy text page: every code and attribute, the cursor on.
host::Adapter text_adapter() {
  host::Adapter adapter;
  for (unsigned cell = 0; cell < text_page_bytes / 2; ++cell) {
    adapter.text_page[2 * cell] = static_cast<uint8_t>(cell * 7);
    adapter.text_page[2 * cell + 1] = static_cast<uint8_t>(cell * 13);
  }
  return adapter;
}

host::Adapter graphics_adapter() {
  host::Adapter adapter;
  adapter.set_mode(graphics_mode_320x200);
  for (unsigned pixel = 0; pixel < graphics_page_bytes; ++pixel) adapter.graphics_page[pixel] = static_cast<uint8_t>(pixel * 31 / 7);
  return adapter;
}

void scan_out_benchmark(benchmark::State& state, const host::Adapter& adapter) {
  host::RgbPicture picture;
  uint64_t retrace = 0;
  for (auto _ : state) {
    host::scan_out(adapter, ++retrace, picture);
    benchmark::DoNotOptimize(picture.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.pixels.size() * sizeof(uint32_t)));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * picture.pixels.size()));
}

void BM_scan_out_text(benchmark::State& state) {
  host::Adapter* adapter = new host::Adapter(text_adapter());
  scan_out_benchmark(state, *adapter);
  delete adapter;
}

void BM_memcpy_text_floor(benchmark::State& state) { measure_memcpy(state, 720u * 400 * 4); }

void BM_scan_out_graphics(benchmark::State& state) {
  host::Adapter* adapter = new host::Adapter(graphics_adapter());
  scan_out_benchmark(state, *adapter);
  delete adapter;
}

void BM_memcpy_graphics_floor(benchmark::State& state) { measure_memcpy(state, 320u * 200 * 4); }

// The indexed scan-out the captures take: one byte a pixel. Items are pixels, so its rate
// compares with the 32-bit scan-out's per pixel.
void BM_scan_out_indexed_text(benchmark::State& state) {
  host::Adapter* adapter = new host::Adapter(text_adapter());
  host::IndexedPicture picture;
  uint64_t retrace = 0;
  for (auto _ : state) {
    host::scan_out_indexed(*adapter, ++retrace, picture);
    benchmark::DoNotOptimize(picture.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * picture.pixels.size()));
  delete adapter;
}

// One retrace of a headless run with nothing to capture: the main routine only waits.
void BM_idle_headless_retrace(benchmark::State& state) {
  const int64_t retraces = state.range(0);
  host::RunOptions options;
  options.settings.display = host::DisplayChoice::headless;
  options.settings.limit_ns = ~0ull;
  for (auto _ : state) {
    host::RunResult result = host::run_program(
        [retraces] {
          for (int64_t n = 0; n < retraces; ++n) wait_retrace_start();
        },
        options);
    benchmark::DoNotOptimize(result.retraces);
  }
  state.SetItemsProcessed(state.iterations() * retraces);
  state.counters["ns_per_retrace"] =
      benchmark::Counter(static_cast<double>(state.iterations() * retraces), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_memcpy_text_floor);
BENCHMARK(BM_scan_out_text);
BENCHMARK(BM_scan_out_indexed_text);
BENCHMARK(BM_memcpy_graphics_floor);
BENCHMARK(BM_scan_out_graphics);
BENCHMARK(BM_idle_headless_retrace)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return bench_support::run_with_ratios(argc, argv,
                                        {{"BM_scan_out_text", "BM_memcpy_text_floor"},
                                         {"BM_scan_out_indexed_text", "BM_memcpy_text_floor"},
                                         {"BM_scan_out_graphics", "BM_memcpy_graphics_floor"}});
}
