// main() of every intro page: the URL's settings, the browser display, then the program,
// and at the end what a terminal would keep: the text screen, the exit code, the message.
#include <stdlib.h>

#include <string>
#include <vector>

#include "console.hpp"
#include "host/browser/browser_display.hpp"
#include "host/browser/code_keys.hpp"
#include "host/browser/worker.hpp"
#include "host/browser/text_screen_html.hpp"
#include "host/browser/url_settings.hpp"
#include "host/machine/machine.hpp"

namespace {

std::string take_text(char* text) {
  std::string taken = text != nullptr ? text : "";
  free(text);
  return taken;
}

std::vector<host::browser::UrlParameter> url_parameters() {
  std::vector<host::browser::UrlParameter> parameters;
  for (int i = 0, count = worker_parameter_count(); i < count; ++i)
    parameters.push_back({take_text(worker_parameter(i, 0)), take_text(worker_parameter(i, 1))});
  return parameters;
}

// What the native program leaves on its terminal besides the screen, one line each.
std::string end_message(const host::RunResult& result) {
  std::string message = result.dos_output;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  if (!result.message.empty()) {
    if (!message.empty()) message += '\n';
    message += result.message;
  }
  return message;
}

}  // namespace

int main() {
  host::browser::PageSettings page;
  std::string error;
  if (!host::browser::read_url_settings(url_parameters(), page, error)) {
    worker_refuse(error.c_str());
    return 2;
  }
  for (const host::browser::CodeKey& entry : host::browser::code_keys()) {
    const std::string code(entry.code);
    worker_take_key(code.c_str(), entry.key.make | (entry.key.extended ? worker_input_extended : 0));
  }

  std::unique_ptr<host::Display> display = host::browser::make_browser_display(page.limited);
  host::RunOptions options;
  options.settings = page.settings;
  options.display = display.get();
  const host::RunResult result = host::run_program(program_main, options);

  const host::Adapter& adapter = host::last_adapter();
  const std::string screen = adapter.graphics() ? std::string() : host::browser::text_screen_html(adapter);
  worker_end(result.exit_code, screen.c_str(), end_message(result).c_str());
  return result.exit_code;
}
