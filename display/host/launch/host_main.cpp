// main() of every host program: the settings, the outputs, the display, then the program.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "console.hpp"
#include "host/capture/open_outputs.hpp"
#include "host/launch/load_recorder.hpp"
#include "host/launch/open_window.hpp"
#include "host/launch/program_name.hpp"
#include "host/launch/usage.hpp"
#include "host/machine/machine.hpp"
#include "host/process/fatal_signals.hpp"
#include "host/settings/quoted.hpp"
#include "host/settings/settings.hpp"
#include "host/terminal/last_screen.hpp"
#include "host/terminal/terminal_display.hpp"
#include "host/terminal/terminal_type.hpp"

namespace {

bool set(const char* variable) {
  const char* value = getenv(variable);
  return value != nullptr && *value != '\0';
}

// A window where one can be opened, else the terminal when there is one and it can show
// the intro. Headless needs none: the machine runs without a display.
std::unique_ptr<host::Display> choose_display(host::DisplayChoice choice, std::string& error) {
  const std::string unshowable = host::terminal::why_terminal_cannot_show(getenv("TERM"));
  switch (choice) {
    case host::DisplayChoice::headless:
      return nullptr;
    case host::DisplayChoice::window:
      return host::open_window_display(error);
    case host::DisplayChoice::terminal:
      if (!unshowable.empty()) {
        error = "ZENDOK_DISPLAY=terminal: this terminal cannot show the intro (" + unshowable + "); set " +
                (set("DISPLAY") || set("WAYLAND_DISPLAY") ? "ZENDOK_DISPLAY=window or " : "") +
                "ZENDOK_DISPLAY=headless";
        return nullptr;
      }
      return host::open_terminal_display(error);
    case host::DisplayChoice::automatic:
      break;
  }
  if (set("DISPLAY") || set("WAYLAND_DISPLAY")) {
    std::string window_error;
    if (std::unique_ptr<host::Display> window = host::open_window_display(window_error)) return window;
  }
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    if (!unshowable.empty()) {
      error = "ZENDOK_DISPLAY: no window can be opened and this terminal cannot show the intro (" + unshowable +
              "); set ZENDOK_DISPLAY=headless";
      return nullptr;
    }
    return host::open_terminal_display(error);
  }
  error = "ZENDOK_DISPLAY: no window can be opened and this is not a terminal; set ZENDOK_DISPLAY to window, terminal or headless";
  return nullptr;
}

// Every line for standard error goes out as one line of printable text, whatever it quotes.
void print_error(const std::string& line) { fprintf(stderr, "%s\n", host::printable(line, SIZE_MAX).c_str()); }

}  // namespace

int main(int argc, char** argv) {
  // From the start: a signal at any point removes the temporaries and gives the terminal back.
  host::process::catch_fatal_signals();
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const host::ArgumentAnswer answer = host::answer_arguments(host::program_name, host::program_version, arguments);
  if (!answer.run) {
    fputs(answer.out.c_str(), stdout);
    if (!answer.error.empty()) print_error(answer.error);
    return answer.exit_code;
  }
  host::RunOptions options;
  std::string error;
  if (!host::check_setting_names(environ, error) ||
      !host::read_settings([](const char* name) { return getenv(name); }, options.settings, error)) {
    print_error(error);
    return 2;
  }
  host::Outputs outputs;
  if (!host::open_outputs(options.settings, outputs, error, host::load_recorder)) {
    print_error(error);
    return 2;
  }
  std::unique_ptr<host::Display> display = choose_display(options.settings.display, error);
  if (!display && options.settings.display != host::DisplayChoice::headless) {
    print_error(error);
    return 2;
  }
  options.display = display.get();

  host::RunResult result = host::run_program(program_main, options, outputs);
  bool live = display && display->live();
  display.reset();
  // A program that ends in text mode leaves its last screen (the credits) on the terminal it
  // was started from, as DOS leaves it for the prompt.
  if (live) host::terminal::print_last_screen(host::last_adapter());
  if (!result.dos_output.empty()) fputs(result.dos_output.c_str(), stdout);
  if (!result.message.empty()) print_error(result.message);
  for (const std::string& line : result.output_errors) print_error(line);
  return result.exit_code;
}
