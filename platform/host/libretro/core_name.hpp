#pragma once
// Which intro this core is, and the pack's version: defined per core by the build, since
// all three share one core.cpp.

namespace host::libretro {

extern const char core_name[];   // the program's name: "zendok"
extern const char core_title[];  // as the frontend lists it: "Zendok"
extern const char core_version[];

}  // namespace host::libretro
