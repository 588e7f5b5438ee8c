// Every named key (pc/keys.hpp, by the key script's names) looked up in every table that
// turns something into a key or a key into something: the BIOS keystrokes, the window's
// SDL table, the browser page's codes and what a terminal can send. A code typed wrongly in one table shows here.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/browser/code_keys.hpp"
#include "host/pc/bios_keys.hpp"
#include "host/pc/keys.hpp"
#include "host/settings/key_names.hpp"
#include "host/terminal/key_decoder.hpp"
#include "host/terminal/key_table.hpp"
#include "host/window/scancode_keys.hpp"

namespace {

using host::Key;
namespace keys = host::keys;

std::set<std::pair<int, bool>> as_set(const std::vector<Key>& list) {
  std::set<std::pair<int, bool>> set;
  for (Key key : list) set.insert({key.make, key.extended});
  return set;
}

bool contains(const std::set<std::pair<int, bool>>& set, Key key) { return set.count({key.make, key.extended}) > 0; }

std::vector<Key> sdl_keys() {
  std::vector<Key> found;
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    Key key;
    if (host::window::pc_key(static_cast<SDL_Scancode>(scancode), key)) found.push_back(key);
  }
  return found;
}

std::vector<Key> browser_keys() {
  std::vector<Key> found;
  for (const host::browser::CodeKey& entry : host::browser::code_keys()) found.push_back(entry.key);
  return found;
}

// Everything a terminal can send: each byte alone, the legacy escape sequences and every
// key number of the keyboard protocol.
std::vector<Key> terminal_keys() {
  std::vector<std::string> sequences;
  for (int byte = 1; byte < 0x80; ++byte) sequences.push_back(std::string(1, static_cast<char>(byte)));
  for (char final : std::string("ABCDEFHPQRS")) {
    sequences.push_back(std::string("\x1b[") + final);
    sequences.push_back(std::string("\x1bO") + final);
  }
  for (int n = 1; n <= 34; ++n) sequences.push_back("\x1b[" + std::to_string(n) + "~");
  for (char final : std::string("jklmnoMpqrstuvwxy")) sequences.push_back(std::string("\x1bO") + final);
  for (int n = 0; n < 0x80; ++n) sequences.push_back("\x1b[" + std::to_string(n) + "u");
  for (int n = 57344; n <= 57460; ++n) sequences.push_back("\x1b[" + std::to_string(n) + "u");

  std::vector<Key> found;
  for (const std::string& sequence : sequences) {
    host::terminal::KeyDecoder decoder;
    std::vector<host::terminal::DecodedInput> out;
    decoder.feed(sequence, out);
    decoder.expire(out);
    for (const auto& input : out) {
      if (input.kind == host::terminal::DecodedInput::Kind::keystroke) found.push_back(input.keystroke.key);
    }
  }
  return found;
}

// Keys that store nothing in the BIOS buffer: the shifts, the locks and Pause.
bool stores_nothing(Key key) {
  for (Key k : {keys::left_shift, keys::right_shift, keys::left_ctrl, keys::right_ctrl, keys::left_alt,
                keys::right_alt, keys::caps_lock, keys::num_lock, keys::scroll_lock, keys::pause})
    if (k == key) return true;
  return false;
}

TEST(KeyTables, EveryNamedKeyIsInEveryTable) {
  const auto sdl = as_set(sdl_keys());
  const auto browser = as_set(browser_keys());
  const auto terminal = as_set(terminal_keys());
  // A terminal sends no code for a lock key or for Num Lock's keypad digits: the keypad's
  // digits and period arrive as the characters they type.
  const std::vector<Key> not_from_a_terminal = {keys::num_lock, keys::kp0, keys::kp1, keys::kp2, keys::kp3,
                                                keys::kp4,      keys::kp6, keys::kp7, keys::kp8, keys::kp9,
                                                keys::kp_period};
  const auto terminal_exceptions = as_set(not_from_a_terminal);

  for (const host::KeyName& named : host::key_names()) {
    SCOPED_TRACE(std::string(named.name));
    EXPECT_TRUE(contains(sdl, named.key)) << "no SDL scancode gives it";
    EXPECT_TRUE(contains(browser, named.key)) << "no KeyboardEvent.code gives it";
    if (!contains(terminal_exceptions, named.key)) {
      EXPECT_TRUE(contains(terminal, named.key)) << "no terminal sends it";
    }
    std::optional<uint16_t> stored = host::bios_keystroke(named.key, {});
    if (stores_nothing(named.key)) {
      EXPECT_FALSE(stored.has_value());
    } else {
      ASSERT_TRUE(stored.has_value()) << "not in the BIOS table";
    }
  }
}

// The other way round: every key a table hands out is a named one, so no table invents a code.
TEST(KeyTables, EveryTableHandsOutNamedKeysOnly) {
  std::vector<Key> named_list;
  for (const host::KeyName& named : host::key_names()) named_list.push_back(named.key);
  for (Key extra : {keys::sys_req, keys::iso_backslash, keys::katakana, keys::ro, keys::henkan, keys::muhenkan,
                    keys::yen, keys::print_screen, keys::left_gui, keys::right_gui, keys::menu})
    named_list.push_back(extra);
  const auto named = as_set(named_list);
  for (Key key : sdl_keys()) EXPECT_TRUE(contains(named, key)) << "SDL " << int(key.make) << " " << key.extended;
  // The page takes what the window takes, but SysRq: a browser reports Alt + Print Screen as
  // Print Screen.
  std::set<std::pair<int, bool>> window = as_set(sdl_keys());
  window.erase({keys::sys_req.make, keys::sys_req.extended});
  EXPECT_EQ(as_set(browser_keys()), window);
  for (Key key : terminal_keys()) EXPECT_TRUE(contains(named, key)) << "terminal " << int(key.make) << " " << key.extended;
  for (unsigned n = 1; n <= 12; ++n) EXPECT_TRUE(contains(named, host::terminal::function_key(n))) << "F" << n;
  for (unsigned d = 0; d <= 10; ++d) EXPECT_TRUE(contains(named, host::terminal::keypad_key(d))) << "keypad " << d;
}

}  // namespace
