#pragma once
// The runtime's start-up clears every PROGRAM_STATE variable, as DOS program start-up clears
// its uninitialised data.

namespace host {

void clear_program_state();

}  // namespace host
