// The RetroArch benchmark's floor: a core of the zendok core's size and rate that does
// nothing but hand over the same black 320 x 200 picture and the same silence every frame.
#include <libretro.h>
#include <stdint.h>

#include <vector>

namespace {

constexpr unsigned width = 320, height = 200, rate = 44100;
// Frame rate in integer form, 70.086 Hz, so that the audio division in retro_run stays exact.
constexpr uint64_t retraces_per_1000_seconds = 70086;

retro_environment_t environment;
retro_video_refresh_t video;
retro_audio_sample_batch_t audio_batch;
retro_input_poll_t input_poll;
// Value-initialised to zeros, which is black in XRGB8888; nothing writes to it afterwards.
std::vector<uint32_t> picture(width* height);
std::vector<int16_t> silence;
// Frames run since the core was loaded; retro_reset leaves it alone, as only the difference
// between neighbouring counts matters.
uint64_t frames = 0;

}  // namespace

extern "C" {

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }
RETRO_API void retro_set_environment(retro_environment_t callback) {
  environment = callback;
  bool no_game = true;
  // Lets the frontend start the core without content, so retro_load_game ignores its argument.
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t callback) { video = callback; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback) { audio_batch = callback; }
RETRO_API void retro_set_input_poll(retro_input_poll_t callback) { input_poll = callback; }
RETRO_API void retro_set_input_state(retro_input_state_t) {}
RETRO_API void retro_init() {}
RETRO_API void retro_deinit() {}
RETRO_API void retro_get_system_info(retro_system_info* info) {
  *info = {};
  info->library_name = "empty";
  info->library_version = "1";
  info->valid_extensions = "";
}
RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  *info = {};
  // Every frame is 320 x 200; 720 x 400 is only the declared maximum. The 4:3 aspect makes the
  // pixels non-square.
  info->geometry = {width, height, 720, 400, 4.0f / 3.0f};
  info->timing.fps = static_cast<double>(retraces_per_1000_seconds) / 1000.0;
  info->timing.sample_rate = rate;
}
RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}
RETRO_API void retro_reset() {}
RETRO_API void retro_run() {
  input_poll();
  video(picture.data(), width, height, width * sizeof(uint32_t));
  // Audio frames due by the end of frame n, rounded down. Taking differences of this running total
  // keeps the rounding from adding up: frames 1 to 4 get 629 each (total 2516), frame 5 gets 630
  // (total 3146).
  const auto through = [](uint64_t n) { return n * rate * 1000 / retraces_per_1000_seconds; };
  ++frames;
  const uint64_t due = through(frames) - through(frames - 1);
  // Two samples, left and right, per audio frame; resize fills any growth with zeros, so it stays
  // silent.
  silence.resize(2 * due);
  audio_batch(silence.data(), due);
}
RETRO_API bool retro_load_game(const retro_game_info*) {
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  // The picture holds 32-bit pixels, not libretro's default 16-bit format, so loading fails if the
  // frontend refuses this one.
  return environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format);
}
RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }
RETRO_API void retro_unload_game() {}
RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }
// Zero tells the frontend that there are no save states.
RETRO_API size_t retro_serialize_size() { return 0; }
RETRO_API bool retro_serialize(void*, size_t) { return false; }
RETRO_API bool retro_unserialize(const void*, size_t) { return false; }
RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }

}  // extern "C"
