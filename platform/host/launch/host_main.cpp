// main() of every host program: the settings, the outputs, the display, then the program.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "console.hpp"
#include "host/capture/open_outputs.hpp"
#include "host/launch/load_recorder.hpp"
#include "host/launch/open_display.hpp"
#include "host/launch/open_window.hpp"
#include "host/launch/program_name.hpp"
#include "host/launch/usage.hpp"
#include "host/machine/machine.hpp"
#include "host/process/fatal_signals.hpp"
#include "host/settings/quoted.hpp"
#include "host/settings/settings.hpp"
#include "host/terminal/last_screen.hpp"

namespace {

// Every line for standard error goes out as one line of printable text, whatever it quotes.
void print_error(const std::string& line) { fprintf(stderr, "%s\n", host::printable(line, SIZE_MAX).c_str()); }

// The window a screensaver run draws into: --window-id's, else XScreenSaver's own (in
// XSCREENSAVER_WINDOW), else 0 for the root window. False with the line to say when the
// variable holds no window.
bool saver_window(const host::ArgumentAnswer& answer, uint32_t& window, std::string& error) {
  window = answer.window;
  if (answer.saver != host::SaverWindow::root) return true;
  const char* given = getenv("XSCREENSAVER_WINDOW");
  if (given == nullptr || *given == '\0') return true;
  std::optional<uint32_t> number = host::window_number(given);
  if (!number) {
    error = std::string(host::program_name) + ": XSCREENSAVER_WINDOW=" + host::quoted(given) +
            ": not the number of a window (decimal, or hexadecimal after 0x)";
    return false;
  }
  window = *number;
  return true;
}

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
  const bool saver = answer.saver != host::SaverWindow::none;
  host::RunOptions options;
  std::string error;
  uint32_t window = 0;
  if (saver && !saver_window(answer, window, error)) {
    print_error(error);
    return 2;
  }
  if (!host::check_setting_names(environ, error) ||
      !host::read_settings([](const char* name) { return getenv(name); }, options.settings, error)) {
    print_error(error);
    return 2;
  }
  // A screensaver draws where it is told, in a window.
  if (saver && options.settings.display != host::DisplayChoice::automatic &&
      options.settings.display != host::DisplayChoice::window) {
    print_error(std::string(host::program_name) + ": a screensaver run draws in a window; ZENDOK_DISPLAY=" +
                std::string(host::choice_name(options.settings.display)) + " does not go with it");
    return 2;
  }
  host::Outputs outputs;
  if (!host::open_outputs(options.settings, outputs, error, host::load_recorder)) {
    print_error(error);
    return 2;
  }
  std::unique_ptr<host::Display> display =
      saver ? host::open_saver_display(window, error)
            : host::choose_display(options.settings.display, {{answer.fullscreen, answer.keep_last_screen}, options.settings.terminal}, error);
  if (!display) {
    print_error(error);
    return 2;
  }
  options.display = display.get();

  host::RunResult result = host::run_program(program_main, options, outputs);
  // A screensaver's output goes to XScreenSaver's log, not to a terminal.
  bool live = display->live() && !saver;
  display.reset();
  // A program that ends in text mode leaves its last screen (the credits) on the terminal it
  // was started from, as DOS leaves it for the prompt.
  if (live) host::terminal::print_last_screen(host::last_adapter());
  if (!result.dos_output.empty()) fputs(result.dos_output.c_str(), stdout);
  if (!result.message.empty()) print_error(result.message);
  for (const std::string& line : result.output_errors) print_error(line);
  return result.exit_code;
}
