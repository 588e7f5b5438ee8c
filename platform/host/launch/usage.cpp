/*
 * Answers the command line before the intro starts and builds the help text. The arguments are
 * sorted into a normal run, a screensaver run, or an ending with text and an exit code. Nothing is
 * printed here: the caller gets the strings in an ArgumentAnswer and must look at run first, since
 * the texts and the exit code matter only when it is false. The table of intros feeds the help
 * alone, so a program name outside it still gets its options answered.
 */
#include "host/launch/usage.hpp"

#include "host/settings/quoted.hpp"

namespace host {

namespace {

struct Intro {
  std::string_view name;
  std::string_view what;    // one line
  std::string_view ending;  // how a user ends it, a few lines
};

// Each ending closes with its own newline, because usage_text appends the next sentence straight
// after it.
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

// The pointer leads into the static table, so it stays valid and usage_text can tell the program's
// own entry by its address. The match is exact, case included.
const Intro* find_intro(std::string_view program) {
  for (const Intro& intro : intros) {
    if (intro.name == program) return &intro;
  }
  return nullptr;
}

}  // namespace

// For a program that is not in the table, the description, the ending and the list of other intros
// drop out; the usage lines and the settings stay.
std::string usage_text(std::string_view program, std::string_view version) {
  const Intro* intro = find_intro(program);
  std::string text;
  text += program;
  text += " ";
  text += version;
  if (intro != nullptr) {
    text += ": ";
    text += intro->what;
  }
  text += "\n\nusage: ";
  text += program;
  text += " [--help | --version]\n       ";
  text += program;
  text += " --root | --window-id ID     as a screensaver, in the window XScreenSaver gives\n\n";
  if (intro != nullptr) {
    text += intro->ending;
    // The pack's other two, so that each intro's help leads to the rest.
    text += "The pack's other intros:";
    // Turns into " and " after the first name, so lumora's help reads "vusk and zendok".
    const char* joint = " ";
    for (const Intro& other : intros) {
      if (&other == intro) continue;
      text += joint;
      text += other.name;
      joint = " and ";
    }
    text += " (each with its own --help).\n";
  }
  text +=
      "Ctrl-C (Ctrl+Pause in the window) is Ctrl-Break: \"^C\" and exit code 255. Closing the\n"
      "window ends it at once; F11 or Alt+Enter there toggle fullscreen. Pause there holds the\n"
      "intro until the next key, which is not typed.\n"
      "\n"
      "The intro plays where ZENDOK_DISPLAY says; unset, in a window where a graphical display\n"
      "can be opened, else in this terminal:\n"
      "  window     a window of its own\n"
      "  terminal   the terminal itself, in colour\n"
      "  headless   nothing shown, as fast as the machine goes: for captures and traces\n"
      "\n"
      "Settings, all optional:\n"
      "  ZENDOK_DISPLAY   window, terminal or headless\n"
      "  ZENDOK_TERMINAL  cells, pixels or auto: how the terminal display draws\n"
      "  ZENDOK_KEYS      keys on the intro's clock: TIME:KEY[:down|:up],... e.g. 2s:space\n"
      "                   (TIME in s, ms or f retraces; KEY a key name or ctrl-break)\n"
      "  ZENDOK_TIME      the time of day at start, HH:MM[:SS[.hh]]; fixes the fire's flames\n"
      "  ZENDOK_CAPTURE   FILE.gif (the whole run), FILE.apng or FILE.webp (the whole run\n"
      "                   at the exact rate), FILE.png (the last picture), DIR/ (one PNG per\n"
      "                   picture), FILE.mkv (a lossless video) or FILE.mp4 (a video to share)\n"
      "  ZENDOK_TRACE     FILE: one line per hardware or console operation\n"
      "  ZENDOK_LIMIT     headless only: the longest run, e.g. 30s (default 600s)\n"
      "\n"
      "As a screensaver it draws into the window in XSCREENSAVER_WINDOW (--root, else the\n"
      "screen's root window) or window ID (decimal or 0x hexadecimal), filling it 4:3; it takes\n"
      "no keys there and plays until it is ended with SIGTERM.\n"
      "\n"
      "Exit codes: 0 after the credits; 255 after Ctrl-Break or a closed window; 203 when\n"
      "memory runs out; 2 for a bad setting or argument; 124 at the headless limit.\n";
  return text;
}

// Each character must be a digit of the base, so signs, spaces and trailing text are refused.
// "0x1A" gives 1 * 16 + 10 = 26.
std::optional<uint32_t> window_number(std::string_view text) {
  int base = 10;
  // A bare "0x" is too short for this, stays decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Ten digits are enough for 4294967295, and even ten hexadecimal ones stay below 2^40, so the
  // 64-bit sum cannot overflow before the range check. Leading zeros count towards the ten.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0' : -1;
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<uint64_t>(digit);
  }
  if (value == 0 || value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

ArgumentAnswer answer_arguments(std::string_view program, std::string_view version,
                                const std::vector<std::string_view>& arguments) {
  ArgumentAnswer answer;
  if (arguments.empty()) return answer;
  const std::string name(program);
  // XScreenSaver's own hacks take their options with one dash or two; so do these.
  const auto is = [](std::string_view argument, std::string_view option) {
    // Dropping one dash lets "-root" match "--root". --help and --version are compared without
    // this, so "-help" is refused.
    return argument == option || argument == option.substr(1);
  };
  if (arguments.size() == 1 && is(arguments[0], "--root")) {
    answer.saver = SaverWindow::root;
    return answer;
  }
  if (is(arguments[0], "--window-id")) {
    // The refusal is set up first, so each failing branch adds only its message and the good one
    // has to undo it.
    answer.run = false;
    answer.exit_code = 2;
    if (arguments.size() < 2) {
      answer.error = name + ": --window-id needs the number of a window (decimal, or hexadecimal after 0x)";
    } else if (std::optional<uint32_t> window = window_number(arguments[1]); !window) {
      answer.error = name + ": --window-id " + quoted(arguments[1]) +
                     ": not the number of a window (decimal, or hexadecimal after 0x)";
    } else if (arguments.size() > 2) {
      answer.error = name + ": unexpected argument " + quoted(arguments[2]) + " after --window-id " +
                     std::string(arguments[1]);
    } else {
      // A fresh answer brings back run = true and exit code 0.
      answer = ArgumentAnswer{};
      answer.saver = SaverWindow::given;
      answer.window = *window;
    }
    return answer;
  }
  answer.run = false;
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    answer.out = usage_text(program, version);
  } else if (arguments.size() == 1 && arguments[0] == "--version") {
    answer.out = name + " " + std::string(version) + "\n";
  } else {
    answer.exit_code = 2;
    // The word to blame is the second argument after a known option, else the first, so "--help x"
    // and "x --help" both name x. arguments[1] exists here, because each of these options alone
    // was answered above.
    const std::string_view stray = arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "--version" ||
                                           is(arguments[0], "--root")
                                       ? arguments[1]
                                       : arguments[0];
    answer.error = name + ": unexpected argument " + quoted(stray) +
                   "; the intro takes none but --help, --version, or a screensaver's --root or --window-id ID "
                   "(settings come from ZENDOK_* variables)";
  }
  return answer;
}

}  // namespace host
