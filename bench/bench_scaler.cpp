// The window's scaler alone, each size beside its floor in the same run: a memcpy of as many
// bytes as the scaler writes (the picture rectangle; the bars are drawn once per window).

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

void BM_memcpy_floor(benchmark::State& state, Size window) {
  measure_memcpy(state, size_t(window.width) * window.height * 4);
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
       {"BM_scaler/text_1920x1440", "BM_memcpy_floor/1920x1440"},
       {"BM_scaler/graphics_1920x1440", "BM_memcpy_floor/1920x1440"}});
}
