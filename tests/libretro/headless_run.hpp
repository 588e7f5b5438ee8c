#pragma once
// The intros as the tests run them headless in this process, to hold the cores' frames to:
// the picture of every retrace and the last screen.

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "host/scan_out/picture.hpp"

namespace test_libretro {

struct Intro {
  const char* name;
  const char* title;  // as the core names itself
  std::function<void()> main_routine;
};

extern const Intro intros[3];
const Intro& intro(const std::string& name);

// The core of this intro, as the build puts it.
std::string core_path(const std::string& name);

struct Picture {
  unsigned width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  friend bool operator==(const Picture&, const Picture&) = default;
};

inline Picture picture_of(const host::RgbPicture& rgb) { return {rgb.width, rgb.height, rgb.pixels}; }

struct HeadlessRun {
  std::vector<Picture> pictures;  // [n - 1]: retrace n
  Picture last_screen;            // the adapter as the program left it
  int exit_code = 0;
};

// A headless run up to `retraces` (or its end) at ZENDOK_TIME `time`, with ZENDOK_KEYS `keys`.
HeadlessRun headless(const std::string& name, const std::string& time, uint64_t retraces, const std::string& keys = "");

}  // namespace test_libretro
