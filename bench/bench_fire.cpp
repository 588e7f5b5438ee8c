// The cost of one fire frame beside its floor in the same run, a plain 64000-byte memcpy:
// the frame's own work (seeding, update, fire and logo blocks into the frame buffer), the
// same with the copy to graphics memory, and with the scan-out of that picture as well.

#include <benchmark/benchmark.h>
#include <string.h>

#include <vector>

#include "console.hpp"
#include "floor_ratios.hpp"
#include "fire_field.hpp"
#include "fire_palette.hpp"
#include "frame.hpp"
#include "host/machine/machine.hpp"
#include "host/scan_out/scan_out.hpp"
#include "logo.hpp"
#include "memcpy_floor.hpp"
#include "vga.hpp"

namespace {

// Runs `measure` on a headless machine with the intro prepared as its main routine leaves it
// before the first frame, and the fire already burning.
template <typename Measure>
void on_prepared_machine(benchmark::State& state, Measure measure) {
  host::RunOptions options;
  options.settings.display = host::DisplayChoice::headless;
  options.settings.time = host::TimeOfDay{21, 47, 5, 33};
  host::run_program(
      [&] {
        set_video_mode(graphics_mode_320x200);
        seed_random_from_clock();
        load_fire_palette();
        build_logo_mask();
        FrameBuffer = request_memory(graphics_page_bytes);
        fill_memory(FrameBuffer, 0, graphics_page_bytes, 0);
        for (int frame = 0; frame < 200; ++frame) {
          seed_fire_field();
          update_fire_field();
        }
        measure();
        exit_program(0);
      },
      options);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * graphics_page_bytes);
}

void BM_fire_frame(benchmark::State& state) {
  on_prepared_machine(state, [&] {
    for (auto _ : state) {
      seed_fire_field();
      update_fire_field();
      draw_fire();
      compute_logo_layer();
      draw_logo_layer();
      benchmark::DoNotOptimize(FrameBuffer);
      benchmark::ClobberMemory();
    }
  });
}

void BM_fire_frame_copied(benchmark::State& state) {
  on_prepared_machine(state, [&] {
    for (auto _ : state) {
      seed_fire_field();
      update_fire_field();
      render_frame();
      benchmark::ClobberMemory();
    }
  });
}

void BM_fire_frame_copied_and_scanned_out(benchmark::State& state) {
  host::RgbPicture picture;
  uint64_t retrace = 0;
  on_prepared_machine(state, [&] {
    for (auto _ : state) {
      seed_fire_field();
      update_fire_field();
      render_frame();
      host::scan_out(host::last_adapter(), ++retrace, picture);
      benchmark::DoNotOptimize(picture.pixels.data());
      benchmark::ClobberMemory();
    }
  });
}

void BM_fire_update_only(benchmark::State& state) {
  on_prepared_machine(state, [&] {
    for (auto _ : state) {
      update_fire_field();
      benchmark::ClobberMemory();
    }
  });
}

void BM_memcpy_frame_floor(benchmark::State& state) { measure_memcpy(state, graphics_page_bytes); }

}  // namespace

BENCHMARK(BM_memcpy_frame_floor);
BENCHMARK(BM_fire_frame);
BENCHMARK(BM_fire_frame_copied);
BENCHMARK(BM_fire_frame_copied_and_scanned_out);
BENCHMARK(BM_fire_update_only);

int main(int argc, char** argv) {
  return bench_support::run_with_ratios(argc, argv,
                                        {{"BM_fire_frame", "BM_memcpy_frame_floor"},
                                         {"BM_fire_frame_copied", "BM_memcpy_frame_floor"},
                                         {"BM_fire_frame_copied_and_scanned_out", "BM_memcpy_frame_floor"},
                                         {"BM_fire_update_only", "BM_memcpy_frame_floor"}});
}
