#pragma once
// A small libretro frontend of the tests' own: loads a core with dlopen and calls it as a
// frontend does, one retro_run at a time, keeping what the core hands back (pictures,
// geometry changes, silence, log lines, a shutdown request). One frontend at a time: the
// core's callbacks carry no context.

#include <libretro.h>
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

namespace test_libretro {

struct CoreFrame {
  bool duplicate = false;  // the core handed NULL: the picture before, again
  unsigned width = 0, height = 0;
  std::vector<uint32_t> pixels;  // the picture shown (the one before for a duplicate)
};

class CoreFrontend {
 public:
  // `options`: the core options' values by key; `can_dupe`: what GET_CAN_DUPE answers.
  explicit CoreFrontend(const std::string& path, std::map<std::string, std::string> options = {}, bool can_dupe = true);
  ~CoreFrontend();
  CoreFrontend(const CoreFrontend&) = delete;
  CoreFrontend& operator=(const CoreFrontend&) = delete;

  // retro_load_game without content, as Start Core does.
  bool load();
  retro_system_av_info av_info() const;
  retro_system_info system_info() const;
  // One retro_run; the picture it showed.
  const CoreFrame& run();
  void reset();

  // A key through the keyboard callback, and the joypad buttons held from now on.
  void key(unsigned retro_key, bool down);
  void hold_buttons(uint16_t mask) { buttons_ = mask; }

  bool no_game_supported = false;
  bool shutdown_asked = false;
  bool xrgb8888 = false;
  std::vector<retro_game_geometry> geometry_changes;  // with the frame count when each came
  std::vector<uint64_t> geometry_change_frames;
  std::map<std::string, std::string> declared_options;  // key: "Description; choice|choice"
  std::vector<std::string> log_lines;
  uint64_t frames = 0;
  uint64_t audio_frames = 0;  // stereo sample frames handed over
  bool audio_silent = true;

 private:
  static CoreFrontend* current_;
  static bool environment(unsigned command, void* data);
  static void video(const void* data, unsigned width, unsigned height, size_t pitch);
  static size_t audio_batch(const int16_t* data, size_t frames);
  static void input_poll() {}
  static int16_t input_state(unsigned port, unsigned device, unsigned index, unsigned id);
  static void log(retro_log_level level, const char* format, ...);

  template <typename F>
  F symbol(const char* name) const;

  void* library_ = nullptr;
  bool loaded_ = false;
  std::map<std::string, std::string> options_;
  bool can_dupe_;
  retro_keyboard_event_t keyboard_ = nullptr;
  uint16_t buttons_ = 0;
  CoreFrame frame_;
};

}  // namespace test_libretro
