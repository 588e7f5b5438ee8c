#pragma once
// What a terminal's terminfo entry says about its colours.

namespace host::terminal {

struct TerminfoColours {
  int colors = -1;      // the colors number; -1: not known
  bool direct = false;  // 24-bit colour: the RGB capability, or tmux's Tc
};

// Looks `term` up in the terminfo database (TERMINFO and the usual places); nothing known
// when term is null or empty or has no entry.
TerminfoColours terminfo_colours(const char* term);

}  // namespace host::terminal
