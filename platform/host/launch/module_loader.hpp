#pragma once
// The program's modules: the window display and the captures, each loaded only when a run
// needs it, so that a headless or terminal run loads neither SDL2 nor libpng and giflib.
// They lie beside the program in the build tree, and in the install's module folder
// (ZENDOK_MODULES_FROM_BIN, e.g. ../lib/zendok) once installed; they are looked for there
// only, never in the current folder, and one built against other headers than the
// program's (machine/module_interface.hpp) is refused.

#include <string>

namespace host {

// The function `entry` of module `file`, loaded now and never unloaded (what it starts
// lives as long as the program); nullptr with the reason, one line, when it cannot be had:
// the program's folder unknown, no module there, or a module of another build.
void* module_entry(const char* file, const char* entry, std::string& reason);

}  // namespace host
