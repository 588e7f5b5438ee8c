/*
 * Turns the text of a key script into a list of key events in time order. The script is split at
 * commas, each item is split at colons into a time, a key and perhaps an action, and the item's
 * events are appended to one shared list. That list is sorted only after every item has been read,
 * so items may stand in any order and their key holds may overlap. The first malformed item ends
 * the parse, and the caller's list is then left as it was.
 */
#include "host/pc/keys.hpp"
#include "host/settings/key_script.hpp"

#include <algorithm>

#include "host/pc/keyboard.hpp"
#include "host/pc/retrace_timing.hpp"
#include "host/settings/key_names.hpp"
#include "host/settings/quoted.hpp"
#include "host/settings/script_time.hpp"

namespace host {

namespace {

// Line breaks count as blanks so that a script may be spread over lines.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Returns a narrower view of the same characters, so the script must outlive the parts cut from
// it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string lower_case(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// Splits at every `separator`; n separators give n + 1 parts.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// press stands for an item without a third part: it yields both the down and the up events.
enum class Action { press, down, up };

// One item's events in the order they happen, appended to `events`; false with `what` set
// when the item is malformed.
bool parse_item(std::string_view item, std::vector<ScriptedKey>& events, std::string& what) {
  // Two commas in a row or a trailing comma lead here; a wholly blank script does not, since the
  // caller skips the split for it.
  if (item.empty()) {
    what = "empty item (expected TIME:KEY[:down|:up])";
    return false;
  }
  std::vector<std::string_view> parts = split(item, ':');
  for (std::string_view& part : parts) part = trimmed(part);
  if (parts.size() < 2 || parts.size() > 3) {
    what = "expected TIME:KEY[:down|:up]";
    return false;
  }
  if (parts[0].empty()) {
    what = "missing time before the key";
    return false;
  }
  if (parts[1].empty()) {
    what = "missing key name after the time";
    return false;
  }

  uint64_t time = 0;
  if (!parse_script_time(parts[0], time, what)) return false;

  Action action = Action::press;
  if (parts.size() == 3) {
    // Folded for the comparison only; the error quotes the action as it was written.
    const std::string name = lower_case(parts[2]);
    if (name == "down") {
      action = Action::down;
    } else if (name == "up") {
      action = Action::up;
    } else {
      what = "unknown action " + quoted(parts[2]) + " (use down or up, or leave it off)";
      return false;
    }
  }

  // A held chord: the first key goes down first and up last.
  Key chord[2];
  size_t chord_size = 0;
  // This name stands for two keys, so it cannot be found through find_key and is tested first.
  if (lower_case(parts[1]) == "ctrl-break") {
    chord[chord_size++] = keys::left_ctrl;
    chord[chord_size++] = keys::pause;
  } else if (std::optional<Key> key = find_key(parts[1])) {
    chord[chord_size++] = *key;
  } else {
    what = "unknown key " + quoted(parts[1]) + " (keys: " + key_name_summary() + ", ctrl-break)";
    return false;
  }

  uint64_t release = time;
  if (action == Action::press) {
    release = time + retrace_start_ns(script_press_retraces);
    // Unsigned addition wraps round on overflow, which shows as a release earlier than the press.
    if (release < time) {
      what = quoted(parts[0]) + ": time too large";
      return false;
    }
  }
  // In a chord each later key goes down a lead after the one before it.
  const uint64_t lead = chord_size > 1 ? made_up_break_lead_ns : 0;
  if (action != Action::up)
    for (size_t i = 0; i < chord_size; ++i) events.push_back({time + i * lead, {chord[i], true}});
  // A press passes both tests, a down or an up only one. Counting backwards releases Pause before
  // Ctrl, both at the same time.
  if (action != Action::down)
    for (size_t i = chord_size; i-- > 0;) events.push_back({release, {chord[i], false}});
  return true;
}

}  // namespace

bool parse_key_script(std::string_view script, std::vector<ScriptedKey>& keys, std::string& error) {
  std::vector<ScriptedKey> events;
  if (!trimmed(script).empty()) {
    const std::vector<std::string_view> items = split(script, ',');
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string_view item = trimmed(items[i]);
      std::string what;
      if (!parse_item(item, events, what)) {
        error = "item " + std::to_string(i + 1) + " " + quoted(item) + ": " + what;
        return false;
      }
    }
  }
  // The sort must be stable: the two releases of ctrl-break share one time, and Ctrl could
  // otherwise come up before Pause.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.time_ns < b.time_ns; });
  keys = std::move(events);
  return true;
}

}  // namespace host
