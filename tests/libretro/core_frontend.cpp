/*
 * Loads a libretro core with dlopen, looks up its entry points by name at each call, and records
 * what the core sends back. The constructor registers the callbacks and initialises the core;
 * load() comes next, then run() once per frame. The callbacks are static and reach the object
 * through current_, which is why a second live frontend is refused. During run() the core calls
 * video(), which fills frame_; the reference run() returns is to that same frame, so the next
 * run() overwrites it.
 */
#include "core_frontend.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <stdexcept>

namespace test_libretro {

CoreFrontend* CoreFrontend::current_ = nullptr;

// F must match the entry point's signature in libretro.h: the cast checks nothing.
template <typename F>
F CoreFrontend::symbol(const char* name) const {
  void* found = dlsym(library_, name);
  if (found == nullptr) throw std::runtime_error(std::string("core lacks ") + name);
  return reinterpret_cast<F>(found);
}

CoreFrontend::CoreFrontend(const std::string& path, std::map<std::string, std::string> options, bool can_dupe)
    : options_(std::move(options)), can_dupe_(can_dupe) {
  if (current_ != nullptr) throw std::logic_error("one core frontend at a time");
  // RTLD_NOW makes an unresolved symbol fail here instead of in mid-test; RTLD_LOCAL keeps the
  // core's retro_* names out of the lookups of libraries loaded later.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) throw std::runtime_error(dlerror());
  // Set before any callback is registered, as a core may call environment() from within
  // retro_set_environment.
  current_ = this;
  if (symbol<unsigned (*)()>("retro_api_version")() != RETRO_API_VERSION) throw std::runtime_error("API version");
  symbol<void (*)(retro_environment_t)>("retro_set_environment")(environment);
  symbol<void (*)(retro_video_refresh_t)>("retro_set_video_refresh")(video);
  symbol<void (*)(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(audio_batch);
  symbol<void (*)(retro_input_poll_t)>("retro_set_input_poll")(input_poll);
  symbol<void (*)(retro_input_state_t)>("retro_set_input_state")(input_state);
  symbol<void (*)()>("retro_init")();
}

CoreFrontend::~CoreFrontend() {
  // A game is unloaded only if load() succeeded. dlclose follows retro_deinit because it may unmap
  // the code, and current_ stays set until then for callbacks made on the way out.
  if (loaded_) symbol<void (*)()>("retro_unload_game")();
  symbol<void (*)()>("retro_deinit")();
  dlclose(library_);
  current_ = nullptr;
}

bool CoreFrontend::load() {
  loaded_ = symbol<bool (*)(const retro_game_info*)>("retro_load_game")(nullptr);
  return loaded_;
}

retro_system_av_info CoreFrontend::av_info() const {
  retro_system_av_info info{};
  symbol<void (*)(retro_system_av_info*)>("retro_get_system_av_info")(&info);
  return info;
}

retro_system_info CoreFrontend::system_info() const {
  retro_system_info info{};
  symbol<void (*)(retro_system_info*)>("retro_get_system_info")(&info);
  return info;
}

const CoreFrame& CoreFrontend::run() {
  symbol<void (*)()>("retro_run")();
  // Counted after retro_run returns, so callbacks within the first run still see 0.
  ++frames;
  return frame_;
}

void CoreFrontend::reset() { symbol<void (*)()>("retro_reset")(); }

void CoreFrontend::key(unsigned retro_key, bool down) {
  if (keyboard_ == nullptr) throw std::logic_error("the core set no keyboard callback");
  keyboard_(down, retro_key, 0, 0);
}

bool CoreFrontend::environment(unsigned command, void* data) {
  CoreFrontend& f = *current_;
  switch (command) {
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
      f.no_game_supported = *static_cast<const bool*>(data);
      return true;
    case RETRO_ENVIRONMENT_SET_VARIABLES:
      for (auto* v = static_cast<const retro_variable*>(data); v->key != nullptr; ++v)
        f.declared_options[v->key] = v->value;
      return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* v = static_cast<retro_variable*>(data);
      auto found = f.options_.find(v->key);
      // The pointer handed out stays valid because options_ is not changed after construction.
      v->value = found == f.options_.end() ? nullptr : found->second.c_str();
      return found != f.options_.end();
    }
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = log;
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      // Other formats are refused, since video() copies four bytes per pixel.
      f.xrgb8888 = *static_cast<const retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
      return f.xrgb8888;
    case RETRO_ENVIRONMENT_GET_CAN_DUPE:
      *static_cast<bool*>(data) = f.can_dupe_;
      return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      f.keyboard_ = static_cast<const retro_keyboard_callback*>(data)->callback;
      return true;
    case RETRO_ENVIRONMENT_SET_GEOMETRY:
      f.geometry_changes.push_back(*static_cast<const retro_game_geometry*>(data));
      // The frame being made is not counted yet: a change during the first run is recorded as 1,
      // and one sent between runs belongs to the next frame.
      f.geometry_change_frames.push_back(f.frames + 1);
      return true;
    case RETRO_ENVIRONMENT_SHUTDOWN:
      f.shutdown_asked = true;
      return true;
    default:
      return false;
  }
}

void CoreFrontend::video(const void* data, unsigned width, unsigned height, size_t pitch) {
  CoreFrame& frame = current_->frame_;
  // A duplicate leaves size and pixels as they were, so callers compare it like any other frame.
  frame.duplicate = data == nullptr;
  if (data == nullptr) {
    EXPECT_TRUE(current_->can_dupe_) << "a duplicate frame handed to a frontend that cannot take one";
    EXPECT_FALSE(frame.pixels.empty()) << "a duplicate of no frame";
    return;
  }
  frame.width = width;
  frame.height = height;
  frame.pixels.resize(static_cast<size_t>(width) * height);
  // Copied row by row because pitch is in bytes and may include padding: a 720-pixel row takes
  // 2880 bytes, whatever the pitch.
  for (unsigned y = 0; y < height; ++y) {
    memcpy(frame.pixels.data() + static_cast<size_t>(y) * width, static_cast<const uint8_t*>(data) + y * pitch,
           width * sizeof(uint32_t));
  }
}

size_t CoreFrontend::audio_batch(const int16_t* data, size_t frames) {
  // Samples are interleaved, two per frame; a single nonzero one clears audio_silent for good.
  for (size_t i = 0; i < 2 * frames; ++i) current_->audio_silent = current_->audio_silent && data[i] == 0;
  current_->audio_frames += frames;
  return frames;
}

int16_t CoreFrontend::input_state(unsigned port, unsigned device, unsigned, unsigned id) {
  // Only the first port's joypad answers. With buttons_ at 0x0100, id 8 gives 1 and the others 0.
  if (port != 0 || device != RETRO_DEVICE_JOYPAD || id >= 16) return 0;
  return (current_->buttons_ >> id & 1) != 0 ? 1 : 0;
}

void CoreFrontend::log(retro_log_level, const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  // Longer messages are cut to 1023 characters.
  vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  current_->log_lines.emplace_back(line);
}

}  // namespace test_libretro
