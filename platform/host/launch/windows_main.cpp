// main() of the Windows programs: the settings, the outputs, the display, then the program,
// as host_main.cpp does on Linux. The window is linked in (there are no modules here), the
// captures are refused, and there is no terminal display.
#include <windows.h>

#include <sys/types.h>  // sigset_t, which fatal_signals.hpp names

#include <shellapi.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "console.hpp"
#include "host/capture/open_outputs.hpp"
#include "host/launch/program_name.hpp"
#include "host/launch/refused_recorder.hpp"
#include "host/launch/saver_arguments.hpp"
#include "host/launch/usage.hpp"
#include "host/launch/windows_console.hpp"
#include "host/machine/headless_display.hpp"
#include "host/machine/machine.hpp"
#include "host/process/fatal_signals.hpp"
#include "host/process/wide_path.hpp"
#include "host/settings/quoted.hpp"
#include "host/settings/settings.hpp"
#include "host/terminal/last_screen.hpp"
#include "host/win32/window_display.hpp"

namespace {

void print_error(const std::string& line) { fprintf(stderr, "%s\n", host::printable(line, SIZE_MAX).c_str()); }

// The headless display, or a window, the one other display there is.
std::unique_ptr<host::Display> choose_display(host::DisplayChoice choice, const host::win32::WindowRequest& request,
                                              std::string& error) {
  switch (choice) {
    case host::DisplayChoice::headless:
      return host::open_headless_display();
    case host::DisplayChoice::terminal:
      error = "ZENDOK_DISPLAY=terminal: the Windows programs have no terminal display; set ZENDOK_DISPLAY=window or "
              "ZENDOK_DISPLAY=headless";
      return nullptr;
    case host::DisplayChoice::window:
    case host::DisplayChoice::automatic:
      break;
  }
  return host::win32::open_window_display(request, error);
}

// The arguments as UTF-8, whatever the system's code page.
std::vector<std::string> utf8_arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; wide != nullptr && i < count; ++i) arguments.push_back(host::process::utf8_text(wide[i]));
  LocalFree(wide);
  return arguments;
}

// The environment as UTF-8 NAME=VALUE lines, for the check of setting names.
std::vector<std::string> utf8_environment() {
  std::vector<std::string> lines;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* at = block; at != nullptr && *at != L'\0'; at += wcslen(at) + 1) {
    lines.push_back(host::process::utf8_text(at));
  }
  FreeEnvironmentStringsW(block);
  return lines;
}

// One variable as UTF-8; nullptr when unset. The strings live as long as the process.
const char* utf8_variable(const char* name) {
  static std::vector<std::unique_ptr<std::string>> kept;
  std::wstring wide_name = host::process::wide_path(name);
  DWORD length = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (length == 0) return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? nullptr : "";
  std::wstring value(length, L'\0');
  length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), length);
  value.resize(length);
  kept.push_back(std::make_unique<std::string>(host::process::utf8_text(value)));
  return kept.back()->c_str();
}

// Whether this program is a screensaver's file (*.scr), which Windows runs without
// arguments for its settings.
bool is_saver_file() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return length > 4 && length < MAX_PATH && _wcsicmp(path + length - 4, L".scr") == 0;
}

// The screensaver's settings: there are none.
int show_settings(uintptr_t owner) {
  const std::wstring title = host::process::wide_path(host::program_name);
  const std::wstring text = title +
                            L" has nothing to set: it plays the intro as it is, on the primary monitor, until a key, "
                            L"a click or a move of the mouse.\n\nREADME.txt, in the folder this screensaver came "
                            L"in, says more.";
  MessageBoxW(reinterpret_cast<HWND>(owner), text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
  return 0;
}

}  // namespace

int main() {
  host::process::catch_fatal_signals();
  host::use_starting_console();
  const std::vector<std::string> given = utf8_arguments();
  // --fullscreen: the window starts so; --keep-last-screen: it stays on the last screen,
  // as it does when there is no console to leave that in (a double click); the rest as on
  // Linux.
  host::win32::WindowRequest request;
  request.title = host::program_name;
  request.keep_last_screen = !host::has_starting_console();
  std::vector<std::string_view> arguments;
  for (const std::string& argument : given) {
    if (argument == "--fullscreen") {
      request.fullscreen = true;
    } else if (argument == "--keep-last-screen") {
      request.keep_last_screen = true;
    } else {
      arguments.emplace_back(argument);
    }
  }
  const host::SaverRequest saver = host::saver_request(given, is_saver_file(), host::program_name);
  if (!saver.error.empty()) {
    print_error(saver.error);
    return 2;
  }
  if (saver.mode == host::SaverRequest::Mode::settings) return show_settings(saver.window);
  if (saver.mode != host::SaverRequest::Mode::none) arguments.clear();
  const host::ArgumentAnswer answer = host::answer_arguments(host::program_name, host::program_version, arguments);
  if (!answer.run) {
    fputs(answer.out.c_str(), stdout);
    if (!answer.error.empty()) print_error(answer.error);
    return answer.exit_code;
  }
  if (answer.saver != host::SaverWindow::none) {
    print_error(std::string(host::program_name) + ": --root and --window-id are for X11; on Windows a screensaver "
                                                  "takes /s, /p HWND or /c");
    return 2;
  }
  host::RunOptions options;
  std::string error;
  const std::vector<std::string> environment = utf8_environment();
  std::vector<char*> lines;
  for (const std::string& line : environment) lines.push_back(const_cast<char*>(line.c_str()));
  lines.push_back(nullptr);
  if (!host::check_setting_names(lines.data(), error) || !host::read_settings(utf8_variable, options.settings, error)) {
    print_error(error);
    return 2;
  }
  host::Outputs outputs;
  if (!host::open_outputs(options.settings, outputs, error, host::refused_recorder)) {
    print_error(error);
    return 2;
  }
  std::unique_ptr<host::Display> display;
  if (saver.mode == host::SaverRequest::Mode::none) {
    display = choose_display(options.settings.display, request, error);
  } else {
    // A screensaver draws where Windows tells it, in a window.
    if (options.settings.display != host::DisplayChoice::automatic &&
        options.settings.display != host::DisplayChoice::window) {
      print_error(std::string(host::program_name) + ": a screensaver run draws in a window; ZENDOK_DISPLAY=" +
                  (options.settings.display == host::DisplayChoice::headless ? "headless" : "terminal") +
                  " does not go with it");
      return 2;
    }
    host::win32::WindowRequest saver_request;
    saver_request.title = host::program_name;
    saver_request.saver = true;
    saver_request.parent = saver.window;
    display = host::win32::open_window_display(saver_request, error);
  }
  if (!display) {
    print_error(error);
    return 2;
  }
  options.display = display.get();

  host::RunResult result = host::run_program(program_main, options, outputs);
  const bool live = display && display->live() && saver.mode == host::SaverRequest::Mode::none;
  display.reset();
  // The credits on the console it was started from, as DOS leaves them for the prompt.
  if (live) host::terminal::print_last_screen(host::last_adapter());
  if (!result.dos_output.empty()) fputs(result.dos_output.c_str(), stdout);
  if (!result.message.empty()) print_error(result.message);
  for (const std::string& line : result.output_errors) print_error(line);
  fflush(stdout);
  fflush(stderr);
  return result.exit_code;
}
