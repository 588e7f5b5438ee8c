/*
 * Turns the command line into an ArgumentAnswer and prints nothing itself. answer_arguments
 * chooses between running, text for standard output and an error line, and calls usage_text for
 * the help. usage_text builds that help around the program's entry in a fixed table, so a name the
 * table lacks still gets the general part.
 */
#include "host/launch/usage.hpp"

#include "host/settings/quoted.hpp"

namespace host {

namespace {

// The views point at string literals, so an entry can be kept for as long as the program runs.
struct Intro {
  std::string_view name;
  std::string_view what;    // one line
  std::string_view ending;  // how a user ends it, a few lines
};

// Each ending closes with its own newline because usage_text appends the next paragraph straight
// after it; the one-line descriptions have none, since usage_text adds it.
constexpr Intro intros[] = {
    {"lumora", "a text-mode palette fade over a white line-art logo, in the style of a 1995 PC intro.",
     "Any key ends it, but it is looked at only at the end of each fade-in, up to about 7 s\n"
     "after the press (Shift, Ctrl or Alt alone do not count); then the credits show and the\n"
     "program exits 2 s later.\n"},
    {"vusk", "a text-mode palette fade over a block-art picture, in the style of a 1995 PC intro.",
     "Any key ends it, but it is looked at only at the end of each fade-in, up to about 7 s\n"
     "after the press (Shift, Ctrl or Alt alone do not count); then the credits show and the\n"
     "program exits 2 s later.\n"},
    {"zendok", "a 320 x 200 fire under a burning logo, in the style of a 1995 PC intro.",
     "Any key going down stops the fire, Shift, Ctrl and Alt included; the credits come when\n"
     "it is let go.\n"},
};

// The match is exact and case-sensitive. The pointer leads into the static table, so nobody has to
// free it; nullptr means an unknown program, which callers must check for.
const Intro* find_intro(std::string_view program) {
  for (const Intro& intro : intros) {
    if (intro.name == program) return &intro;
  }
  return nullptr;
}

}  // namespace

std::string usage_text(std::string_view program, std::string_view version) {
  const Intro* intro = find_intro(program);
  std::string text;
  text += program;
  text += " ";
  text += version;
  // Without an entry the title stays at name and version, and the paragraph on ending the intro is
  // left out below.
  if (intro != nullptr) {
    text += ": ";
    text += intro->what;
  }
  text += "\n\nusage: ";
  text += program;
  text += " [--help | --version]\n\n";
  if (intro != nullptr) text += intro->ending;
  text +=
      "Ctrl-C (Ctrl+Pause in the window) is Ctrl-Break: \"^C\" and exit code 255. Closing the\n"
      "window ends it at once; F11 or Alt+Enter there toggle fullscreen.\n"
      "\n"
      "The intro plays where ZENDOK_DISPLAY says; unset, in a window where a graphical display\n"
      "can be opened, else in this terminal:\n"
      "  window     a window of its own\n"
      "  terminal   the terminal itself, in colour\n"
      "  headless   nothing shown, as fast as the machine goes: for captures and traces\n"
      "\n"
      "Settings, all optional:\n"
      "  ZENDOK_DISPLAY   window, terminal or headless\n"
      "  ZENDOK_KEYS      keys on the intro's clock: TIME:KEY[:down|:up],... e.g. 2s:space\n"
      "                   (TIME in s, ms or f retraces; KEY a key name or ctrl-break)\n"
      "  ZENDOK_TIME      the time of day at start, HH:MM[:SS[.hh]]; fixes the fire's flames\n"
      "  ZENDOK_CAPTURE   FILE.gif (the whole run), FILE.png (the last picture) or DIR/\n"
      "                   (one PNG per picture)\n"
      "  ZENDOK_TRACE     FILE: one line per hardware or console operation\n"
      "  ZENDOK_LIMIT     headless only: the longest run, e.g. 30s (default 600s)\n"
      "\n"
      "Exit codes: 0 after the credits; 255 after Ctrl-Break or a closed window; 203 when\n"
      "memory runs out; 2 for a bad setting or argument; 124 at the headless limit.\n";
  return text;
}

ArgumentAnswer answer_arguments(std::string_view program, std::string_view version,
                                const std::vector<std::string_view>& arguments) {
  ArgumentAnswer answer;
  // The defaults already say run, with exit code 0 and both texts empty.
  if (arguments.empty()) return answer;
  answer.run = false;
  const std::string name(program);
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    answer.out = usage_text(program, version);
  } else if (arguments.size() == 1 && arguments[0] == "--version") {
    answer.out = name + " " + std::string(version) + "\n";
  } else {
    // The same code that the help text lists for a bad argument.
    answer.exit_code = 2;
    // A known option in first place gets here only with something after it, since alone it was
    // answered above; so arguments[1] exists. "--help foo" and "foo --help" both name foo, and
    // "--help --version" names --version.
    const std::string_view stray =
        arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "--version" ? arguments[1] : arguments[0];
    // Quoting keeps control characters in the argument from breaking the line. Unlike the output
    // text, the error carries no newline of its own.
    answer.error = name + ": unexpected argument " + quoted(stray) +
                   "; the intro takes none but --help or --version (settings come from ZENDOK_* variables)";
  }
  return answer;
}

}  // namespace host
