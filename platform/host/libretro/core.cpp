// The libretro entry points: the frontend starts the intro without content, and every
// retro_run is one retrace of the machine. Keys come from the keyboard callback and the
// gamepad; the picture goes out as XRGB8888 at its own size; the last screen stays until a
// press, and then the core asks the frontend to end it.
#include <libretro.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "console.hpp"
#include "host/libretro/core_name.hpp"
#include "host/libretro/pad_keys.hpp"
#include "host/libretro/retro_keys.hpp"
#include "host/libretro/silence.hpp"
#include "host/libretro/start_time.hpp"
#include "host/libretro/stepped_run.hpp"
#include "host/pc/retrace_timing.hpp"
#include "host/scan_out/scan_out.hpp"

namespace {

using host::libretro::core_name;

// The frontend's callbacks, null until it hands them over. The environment, video and input ones
// must be set before the intro is loaded and run; audio_batch and log_printf may stay null.
retro_environment_t environment = nullptr;
retro_video_refresh_t video = nullptr;
retro_audio_sample_batch_t audio_batch = nullptr;
retro_input_poll_t input_poll = nullptr;
retro_input_state_t input_state = nullptr;
retro_log_printf_t log_printf = nullptr;

// Null before a load, after an unload and when the first start failed; on_keyboard and retro_run
// test for that.
std::unique_ptr<host::libretro::SteppedRun> run;
host::libretro::PadKeys pad;
bool can_dupe = false;
// The geometry the frontend was last told: the machine's start-up text screen until then.
unsigned shown_width = host::text_picture_width, shown_height = host::text_picture_height;
bool end_told = false, shutdown_asked = false;
// Pictures sent since the run started; the choice to repeat a picture and the amount of silence
// depend on it.
uint64_t steps = 0;
// Only ever resized, and new elements start at zero, so it stays silent.
std::vector<int16_t> silence;

// vsnprintf cuts a line after 511 characters. The attribute lets the compiler check the arguments
// against the format.
__attribute__((format(printf, 2, 3))) void say(retro_log_level level, const char* format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (log_printf != nullptr) {
    log_printf(level, "[%s] %s\n", core_name, line);
  } else {
    fprintf(stderr, "[%s] %s\n", core_name, line);
  }
}

std::string option_key() { return std::string(core_name) + "_start_time"; }

// Keys that pc_key does not know are dropped, as are keys that arrive without a run.
void on_keyboard(bool down, unsigned keycode, uint32_t, uint16_t) {
  host::Key key;
  if (run && host::libretro::pc_key(keycode, key)) run->key({key, down});
}

// The start time is read before the old run is touched, so a bad value at a reset leaves the
// running intro as it was. It is read anew at each start, so a changed option takes effect at the
// next reset.
bool start_run() {
  host::Settings settings;
  retro_variable variable{};
  const std::string key = option_key();
  variable.key = key.c_str();
  const char* value = environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) ? variable.value : nullptr;
  std::string error;
  if (!host::libretro::read_start_time(value, settings, error)) {
    say(RETRO_LOG_ERROR, "%s", error.c_str());
    return false;
  }
  // The old run is destroyed first; the assignment alone would build the new one while the old
  // still existed.
  run.reset();
  run = std::make_unique<host::libretro::SteppedRun>(program_main, settings);
  pad = {};
  end_told = shutdown_asked = false;
  steps = 0;
  return true;
}

// Bit b stands for libretro's button b: START is 3, so START alone gives 1 << 3 = 8.
uint16_t buttons_held() {
  uint16_t held = 0;
  for (unsigned b = 0; b < host::libretro::pad_buttons; ++b) {
    if (input_state(0, RETRO_DEVICE_JOYPAD, 0, b) != 0) held = static_cast<uint16_t>(held | 1u << b);
  }
  return held;
}

// The text picture's size is the maximum, which SET_GEOMETRY cannot raise later, so no picture may
// be larger. The aspect stays 4:3 whatever the size in pixels.
retro_game_geometry geometry(unsigned width, unsigned height) {
  return {width, height, host::text_picture_width, host::text_picture_height, 4.0f / 3.0f};
}

}  // namespace

extern "C" {

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

// The strings are static so that the pointers handed over in variables outlast the call. The
// option's text is a label, "; " and then its values.
RETRO_API void retro_set_environment(retro_environment_t callback) {
  environment = callback;
  bool no_game = true;
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
  static std::string key, description;
  key = option_key();
  description = "Start time; " + host::libretro::start_time_choices();
  const retro_variable variables[] = {{key.c_str(), description.c_str()}, {nullptr, nullptr}};
  environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(variables));
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t callback) { video = callback; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback) { audio_batch = callback; }
RETRO_API void retro_set_input_poll(retro_input_poll_t callback) { input_poll = callback; }
RETRO_API void retro_set_input_state(retro_input_state_t callback) { input_state = callback; }

RETRO_API void retro_init() {
  retro_log_callback logging{};
  log_printf = environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging) ? logging.log : nullptr;
}

RETRO_API void retro_deinit() {
  run.reset();
  log_printf = nullptr;
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
  *info = {};
  info->library_name = host::libretro::core_title;
  info->library_version = host::libretro::core_version;
  info->valid_extensions = "";
  info->need_fullpath = false;
  info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  *info = {};
  // The text screen the machine starts on, until the first step says otherwise.
  info->geometry = geometry(shown_width, shown_height);
  // The constant counts retraces in 1000 seconds: 60000 would mean 60 Hz.
  info->timing.fps = static_cast<double>(host::retraces_per_1000_seconds) / 1000.0;
  info->timing.sample_rate = host::libretro::silence_rate;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

// The result is dropped: a failed start is already logged, and an earlier run goes on.
RETRO_API void retro_reset() { start_run(); }

// One step per call: input, step, picture, sound, then the check for the end. Steps go on after
// the intro has ended, which keeps the last screen up while a press is awaited.
RETRO_API void retro_run() {
  if (!run) return;
  // libretro wants a poll before input_state is read. The pad's events go in ahead of the step of
  // the same call.
  input_poll();
  for (const host::KeyEvent& event : pad.update(buttons_held())) run->key(event);

  const host::libretro::Step step = run->step();
  const host::RgbPicture& picture = *step.picture;
  // The frontend hears of a new size before it gets the first picture of that size.
  if (picture.width != shown_width || picture.height != shown_height) {
    shown_width = picture.width;
    shown_height = picture.height;
    retro_game_geometry changed = geometry(shown_width, shown_height);
    environment(RETRO_ENVIRONMENT_SET_GEOMETRY, &changed);
  }
  // A null picture makes the frontend show the last one again. A run's first picture is sent in
  // full even if unchanged, since the one on show may date from before a reset.
  const bool dupe = !step.changed && can_dupe && steps > 0;
  // The last argument is the row's length in bytes: 640 pixels make 2560.
  video(dupe ? nullptr : picture.pixels.data(), picture.width, picture.height, picture.width * sizeof(uint32_t));
  ++steps;

  // steps already includes this picture, so a run's first call passes 1.
  const unsigned frames = host::libretro::silence_frames(steps);
  // Two samples per frame, left and right: 800 frames need 1600.
  silence.resize(2 * static_cast<size_t>(frames));
  if (audio_batch != nullptr && frames > 0) audio_batch(silence.data(), frames);

  if (!run->ended()) return;
  // Logged once per run, though each later call comes by here again.
  if (!end_told) {
    end_told = true;
    const std::string message = run->message();
    say(run->exit_code() == 0 ? RETRO_LOG_INFO : RETRO_LOG_WARN, "the intro ended with exit code %d%s%s",
        run->exit_code(), message.empty() ? "" : ": ", message.c_str());
  }
  // The flag keeps this to one request; later calls still send pictures until the frontend acts on
  // it.
  if (run->pressed_since_end() && !shutdown_asked) {
    shutdown_asked = true;
    environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
  }
}

RETRO_API bool retro_load_game(const retro_game_info*) {
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    say(RETRO_LOG_ERROR, "the frontend cannot take XRGB8888 pictures");
    return false;
  }
  can_dupe = false;
  if (!environment(RETRO_ENVIRONMENT_GET_CAN_DUPE, &can_dupe)) can_dupe = false;
  retro_keyboard_callback keyboard{on_keyboard};
  environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
  // Static, so the table outlasts the call; the entry with a null description ends it.
  static const retro_input_descriptor buttons[] = {
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Space"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Space"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Escape"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Escape"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "Up"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "Down"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Left"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Right"},
      {0, 0, 0, 0, nullptr},
  };
  environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(buttons));
  // The machine starts on its text screen; a reset keeps the geometry last told.
  shown_width = host::text_picture_width;
  shown_height = host::text_picture_height;
  return start_run();
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game() { run.reset(); }

RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }

// Size 0 tells the frontend that there are no save states.
RETRO_API size_t retro_serialize_size() { return 0; }
RETRO_API bool retro_serialize(void*, size_t) { return false; }
RETRO_API bool retro_unserialize(const void*, size_t) { return false; }
RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }

}  // extern "C"
