#include "host/launch/usage.hpp"

#include <algorithm>

#include "host/settings/display_table.hpp"
#include "host/settings/quoted.hpp"
#include "host/settings/setting_table.hpp"

namespace host {

namespace {

struct Intro {
  std::string_view name;
  std::string_view what;    // one line
  std::string_view ending;  // how a user ends it, a few lines
};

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

// One entry of a list in the text: the name in a column `width` wide, then its words, each
// of their lines after the first under the first.
std::string listed(std::string_view name, size_t width, std::string_view words) {
  std::string entry = "  ";
  entry += name;
  entry.resize(std::max(entry.size() + 1, 2 + width), ' ');
  const std::string indent(entry.size(), ' ');
  for (size_t start = 0; start <= words.size();) {
    const size_t end = std::min(words.find('\n', start), words.size());
    if (start > 0) entry += indent;
    entry += words.substr(start, end - start);
    entry += '\n';
    start = end + 1;
  }
  return entry;
}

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
  if (intro != nullptr) {
    text += ": ";
    text += intro->what;
  }
  text += "\n\nusage: ";
  text += program;
  text += " [--help | --version]\n       ";
  text += program;
  text += " [--fullscreen] [--keep-last-screen]\n       ";
  text += program;
  text += " [--root] [--window-id ID]   as a screensaver, in the window XScreenSaver gives\n\n";
  if (intro != nullptr) {
    text += intro->ending;
    // The pack's other two, so that each intro's help leads to the rest.
    text += "The pack's other intros:";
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
      "intro until the next key, which is not typed. --fullscreen starts it fullscreen;\n"
      "--keep-last-screen (the menu entries give it) keeps the window on the screen the intro\n"
      "left, its credits, until a key, a click or the close button.\n"
      "\n"
      "The intro plays where ZENDOK_DISPLAY says; unset, in a window where a graphical display\n"
      "can be opened, else in this terminal:\n";
  for (const DisplayRow& display : display_table) text += listed(display.name, 11, display.help);
  text += "\nSettings, all optional:\n";
  for (const SettingRow& setting : setting_table) text += listed(setting.name, 17, setting.help);
  text +=
      "\n"
      "As a screensaver it draws into the window in XSCREENSAVER_WINDOW (--root, else the\n"
      "screen's root window) or window ID (decimal or 0x hexadecimal), filling it 4:3; it takes\n"
      "no keys there and plays until it is ended with SIGTERM.\n"
      "\n"
      "Exit codes: 0 after the credits; 255 after Ctrl-Break or a closed window; 203 when\n"
      "memory runs out; 2 for a bad setting or argument; 124 at the headless limit.\n";
  return text;
}

std::optional<uint32_t> window_number(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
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
  const auto refuse = [&](std::string line) {
    answer = ArgumentAnswer{};
    answer.run = false;
    answer.exit_code = 2;
    answer.error = name + ": " + std::move(line);
    return answer;
  };
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    answer.run = false;
    answer.out = usage_text(program, version);
    return answer;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    answer.run = false;
    answer.out = name + " " + std::string(version) + "\n";
    return answer;
  }
  // XScreenSaver's own hacks take their options with one dash or two; so do these. Its
  // settings dialog runs the programs: line with --window-id ID appended, so --root and
  // --window-id come together, and the window given by number wins.
  const auto is = [](std::string_view argument, std::string_view option) {
    return argument == option || argument == option.substr(1);
  };
  bool root = false, given = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    bool* once = nullptr;
    if (is(argument, "--root")) {
      once = &root;
    } else if (is(argument, "--window-id")) {
      if (given) return refuse("--window-id given twice");
      if (i + 1 == arguments.size())
        return refuse("--window-id needs the number of a window (decimal, or hexadecimal after 0x)");
      std::optional<uint32_t> window = window_number(arguments[++i]);
      if (!window)
        return refuse("--window-id " + quoted(arguments[i]) +
                      ": not the number of a window (decimal, or hexadecimal after 0x)");
      answer.window = *window;
      given = true;
      continue;
    } else if (argument == "--fullscreen") {
      once = &answer.fullscreen;
    } else if (argument == "--keep-last-screen") {
      once = &answer.keep_last_screen;
    } else {
      return refuse("unexpected argument " + quoted(argument) +
                    "; the intro takes none but --help, --version, --fullscreen, --keep-last-screen, or a "
                    "screensaver's --root or --window-id ID (settings come from ZENDOK_* variables)");
    }
    if (*once) return refuse(std::string(argument) + " given twice");
    *once = true;
  }
  answer.saver = given ? SaverWindow::given : root ? SaverWindow::root : SaverWindow::none;
  // A screensaver's window is not the intro's to resize or to keep.
  if (answer.saver != SaverWindow::none && (answer.fullscreen || answer.keep_last_screen))
    return refuse(std::string(answer.fullscreen ? "--fullscreen" : "--keep-last-screen") +
                  " does not go with a screensaver's window (--root, --window-id)");
  return answer;
}

}  // namespace host
