/*
 * Maps a program's name to pixel arrays defined elsewhere; the match is exact and case-sensitive,
 * so "Vusk" or a path ending in vusk gives nullptr.
 */
#include "host/window/window_icon.hpp"

#include <string.h>

extern const uint32_t lumora_icon[];
extern const uint32_t vusk_icon[];
extern const uint32_t zendok_icon[];

namespace host::window {

const uint32_t* window_icon(const char* program) {
  if (program == nullptr) return nullptr;
  if (strcmp(program, "lumora") == 0) return lumora_icon;
  if (strcmp(program, "vusk") == 0) return vusk_icon;
  if (strcmp(program, "zendok") == 0) return zendok_icon;
  return nullptr;
}

}  // namespace host::window
