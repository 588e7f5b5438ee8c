// What a program gives the launch library, which holds main(): its name and main routine.
#include "console.hpp"
#include "host/launch/program_name.hpp"

const char host::program_name[] = "links_alone";
const char host::program_version[] = "0";
void program_main() {}
