#pragma once
// Windows: the programs are window programs, which Windows starts without a console. Started
// from one (cmd, PowerShell), they write their lines there; started with their output
// redirected, into that; otherwise nowhere.

namespace host {

void use_starting_console();

// Whether standard output reaches a console or a file: the credits go there.
bool has_starting_console();

}  // namespace host
