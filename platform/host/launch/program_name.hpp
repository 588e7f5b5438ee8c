#pragma once
// Which intro this host program is, and the pack's version: defined per program by the
// build, since all three share one main().

namespace host {

extern const char program_name[];
extern const char program_version[];

}  // namespace host
