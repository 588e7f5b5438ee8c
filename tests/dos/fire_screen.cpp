/*
 * Maps 320 x 200 coordinates onto a screenshot and looks for lit pixels through that mapping.
 */
#include "fire_screen.hpp"

bool graphics_shot(const Picture& shot) {
  return (shot.width == 320 && shot.height == 200) || (shot.width == 640 && shot.height == 400);
}

Rgb pixel(const Picture& shot, int x, int y) {
  // A 640-wide shot gives 2, so (5, 92) reads (10, 184).
  int scale = shot.width / 320;
  return pixel_at(shot, x * scale, y * scale);
}

bool has_fire(const Picture& shot) {
  for (int y = 92; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (!black(pixel(shot, x, y))) return true;
    }
  }
  return false;
}
