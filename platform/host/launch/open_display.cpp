/*
 * Turns the display setting into an open display. A named choice goes through the opener table and
 * either opens or fails with its own error, with no fallback. The automatic choice has no table
 * entry and is probed in order: a window, then the terminal. It never falls back to headless,
 * which has to be asked for.
 */
#include "host/launch/open_display.hpp"

#include <stdlib.h>
#include <unistd.h>

#include "host/launch/open_window.hpp"
#include "host/machine/headless_display.hpp"
#include "host/terminal/terminal_display.hpp"
#include "host/terminal/terminal_type.hpp"

namespace host {

namespace {

// An empty variable counts as unset.
bool set(const char* variable) {
  const char* value = getenv(variable);
  return value != nullptr && *value != '\0';
}

bool graphical() { return set("DISPLAY") || set("WAYLAND_DISPLAY"); }

std::unique_ptr<Display> open_window(const DisplayWishes& wishes, std::string& error) {
  return open_window_display(error, wishes.window);
}

std::unique_ptr<Display> open_terminal(const DisplayWishes& wishes, std::string& error) {
  const std::string unshowable = terminal::why_terminal_cannot_show(getenv("TERM"));
  if (!unshowable.empty()) {
    // The window is suggested only where a graphical session seems to exist.
    error = "ZENDOK_DISPLAY=terminal: this terminal cannot show the intro (" + unshowable + "); set " +
            (graphical() ? "ZENDOK_DISPLAY=window or " : "") + "ZENDOK_DISPLAY=headless";
    return nullptr;
  }
  return open_terminal_display(wishes.terminal, error);
}

std::unique_ptr<Display> open_headless(const DisplayWishes&, std::string&) { return open_headless_display(); }

// How each display of the table opens: nullptr with a one-line `error` when it cannot.
struct DisplayOpener {
  DisplayChoice choice;
  std::unique_ptr<Display> (*open)(const DisplayWishes& wishes, std::string& error);
};

constexpr DisplayOpener display_openers[] = {
    {DisplayChoice::window, open_window},
    {DisplayChoice::terminal, open_terminal},
    {DisplayChoice::headless, open_headless},
};

constexpr const DisplayOpener* opener_of(DisplayChoice choice) {
  for (const DisplayOpener& opener : display_openers)
    if (opener.choice == choice) return &opener;
  // Reached for the automatic choice, which choose_display takes as the sign to probe.
  return nullptr;
}

// Run by the compiler: a row added to display_table without an opener stops the build, where
// choose_display would otherwise treat that choice as automatic.
constexpr bool every_display_opens() {
  for (const DisplayRow& row : display_table)
    if (opener_of(row.choice) == nullptr) return false;
  return true;
}
static_assert(every_display_opens(), "a display of the table has no opener");

}  // namespace

std::unique_ptr<Display> choose_display(DisplayChoice choice, const DisplayWishes& wishes, std::string& error) {
  if (const DisplayOpener* opener = opener_of(choice)) return opener->open(wishes, error);
  if (graphical()) {
    // Dropped on purpose: a window that fails to open here is no error yet, as the terminal is
    // still to be tried.
    std::string window_error;
    if (std::unique_ptr<Display> window = open_window_display(window_error, wishes.window)) return window;
  }
  // Both ends must be a terminal, so a run with its input or output redirected ends in the error
  // below.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    const std::string unshowable = terminal::why_terminal_cannot_show(getenv("TERM"));
    if (!unshowable.empty()) {
      error = "ZENDOK_DISPLAY: no window can be opened and this terminal cannot show the intro (" + unshowable +
              "); set ZENDOK_DISPLAY=headless";
      return nullptr;
    }
    return open_terminal_display(wishes.terminal, error);
  }
  error = "ZENDOK_DISPLAY: no window can be opened and this is not a terminal; set ZENDOK_DISPLAY to " +
          std::string(display_names.view());
  return nullptr;
}

}  // namespace host
