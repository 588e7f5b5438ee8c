// The window's scaler alone, each size beside its floor in the same run: a memcpy of as many
// bytes as the scaler writes (the picture rectangle; the bars are drawn once per window).
// The fire's repaint is measured as the window sees it: 130 of the 200 rows, into memory
// that is not in the cache (the display server read it last), taken here from windows that
// together outgrow the caches; its floor is a memcpy of as many bytes into such memory.

#include <benchmark/benchmark.h>
#include <string.h>

#include <vector>

#include "floor_ratios.hpp"
#include "memcpy_floor.hpp"
#include "host/scan_out/picture.hpp"
#include "host/scan_out/picture_scaler.hpp"

namespace {

using host::scaling::PictureScaler;
using host::scaling::Size;

// Pixel i gets the low 24 bits of i * 2654435761, so neighbours differ widely and the top byte
// stays 0. Pixel 1, for instance, is 3779B1h.
host::RgbPicture busy_picture(uint16_t width, uint16_t height) {
  host::RgbPicture picture{width, height, std::vector<uint32_t>(size_t(width) * height)};
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  return picture;
}

void BM_scaler(benchmark::State& state, uint16_t picture_width, uint16_t picture_height, Size window,
               PictureScaler::Code code) {
  host::RgbPicture picture = busy_picture(picture_width, picture_height);
  std::vector<uint32_t> pixels(size_t(window.width) * window.height);
  PictureScaler scaler(code);
  host::scaling::Rect rect{};
  for (auto _ : state) {
    rect = scaler.draw(picture, window, pixels.data(), window.width);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * rect.width * rect.height * 4);
}

// Copies the whole window: 960 x 720 x 4 = 2764800 bytes. That equals the scaler's output only
// where the picture rectangle fills the window.
void BM_memcpy_floor(benchmark::State& state, Size window) {
  measure_memcpy(state, size_t(window.width) * window.height * 4);
}

// Windows enough to outgrow the processor's caches: each draw goes to the next one.
constexpr size_t cold_windows = 24;
constexpr host::PictureRows fire_rows{60, 190};

void BM_scaler_fire_rows_cold(benchmark::State& state, Size window) {
  host::RgbPicture picture = busy_picture(320, 200);
  std::vector<std::vector<uint32_t>> windows(cold_windows, std::vector<uint32_t>(size_t(window.width) * window.height));
  PictureScaler scaler;
  host::scaling::Rect rect{};
  size_t next = 0;
  for (auto _ : state) {
    rect = scaler.draw(picture, window, windows[next].data(), window.width, fire_rows);
    benchmark::DoNotOptimize(windows[next].data());
    benchmark::ClobberMemory();
    next = (next + 1) % cold_windows;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * rect.width * rect.height * 4);
}

// As many bytes as the fire's rows above make in this window, copied into cold memory alike.
void BM_memcpy_floor_cold(benchmark::State& state, Size window) {
  host::RgbPicture picture = busy_picture(320, 200);
  std::vector<uint32_t> probe(size_t(window.width) * window.height);
  const host::scaling::Rect rect = PictureScaler().draw(picture, window, probe.data(), window.width, fire_rows);
  const size_t bytes = size_t(rect.width) * rect.height * 4;
  std::vector<uint8_t> from(bytes, 0x5A);
  std::vector<std::vector<uint8_t>> to(cold_windows, std::vector<uint8_t>(size_t(window.width) * window.height * 4));
  size_t next = 0;
  for (auto _ : state) {
    memcpy(to[next].data(), from.data(), bytes);
    benchmark::DoNotOptimize(to[next].data());
    benchmark::ClobberMemory();
    next = (next + 1) % cold_windows;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

constexpr Size default_window{960, 720};
constexpr Size fullscreen{1920, 1440};
constexpr auto fastest = PictureScaler::Code::fastest;
constexpr auto portable = PictureScaler::Code::portable;

}  // namespace

BENCHMARK_CAPTURE(BM_memcpy_floor, 960x720, default_window)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_scaler, text_960x720, 720, 400, default_window, fastest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_scaler, graphics_960x720, 320, 200, default_window, fastest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_scaler, text_960x720_portable, 720, 400, default_window, portable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_scaler, graphics_960x720_portable, 320, 200, default_window, portable)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_memcpy_floor_cold, fire_rows_960x720, default_window)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_scaler_fire_rows_cold, 960x720, default_window)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_memcpy_floor, 1920x1440, fullscreen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_scaler, text_1920x1440, 720, 400, fullscreen, fastest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_scaler, graphics_1920x1440, 320, 200, fullscreen, fastest)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  return bench_support::run_with_ratios(
      argc, argv,
      {{"BM_scaler/text_960x720", "BM_memcpy_floor/960x720"},
       {"BM_scaler/graphics_960x720", "BM_memcpy_floor/960x720"},
       {"BM_scaler/text_960x720_portable", "BM_memcpy_floor/960x720"},
       {"BM_scaler/graphics_960x720_portable", "BM_memcpy_floor/960x720"},
       {"BM_scaler_fire_rows_cold/960x720", "BM_memcpy_floor_cold/fire_rows_960x720"},
       {"BM_scaler/text_1920x1440", "BM_memcpy_floor/1920x1440"},
       {"BM_scaler/graphics_1920x1440", "BM_memcpy_floor/1920x1440"}});
}
