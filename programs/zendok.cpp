/*
 * Hands the whole run to the fire intro, which ends the program.
 */
#include "console.hpp"
#include "fire_intro.hpp"

void program_main() { run_fire_intro(); }
