#pragma once
// The program's modules: the window display and the captures, each loaded only when a run
// needs it, so that a headless or terminal run loads neither SDL2 nor libpng and giflib.
// They lie beside the program in the build tree, and in lib/zendok/ beside its bin/ once
// installed.

#include <string>

namespace host {

// The function `entry` of module `file`, loaded now and never unloaded (what it starts
// lives as long as the program); nullptr with the reason when it cannot be had.
void* module_entry(const char* file, const char* entry, std::string& reason);

}  // namespace host
