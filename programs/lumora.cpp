/*
 * Starts the fade intro with the lumora edition; control never returns here.
 */
#include "console.hpp"
#include "editions.hpp"
#include "fade_engine.hpp"

void program_main() { run_fade_intro(lumora_edition); }
