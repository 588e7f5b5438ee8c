#include "host/pc/keys.hpp"
#include "host/terminal/key_decoder.hpp"

#include "host/terminal/key_table.hpp"

#include <ctype.h>

namespace host::terminal {

namespace {

constexpr Key no_key{};

// No key or reply has a parameter above the last Unicode code point; a larger number is
// not one a terminal sent for a key, and its sequence is dropped whole.
constexpr unsigned largest_parameter = 0x10FFFF;

// A parsed CSI sequence: up to four parameters of up to three ':' sub-parameters each.
struct Csi {
  char marker = 0;  // '?', '>', '<', '=' or 0
  char final = 0;
  unsigned count = 0;
  unsigned values[4][3] = {};
  bool present[4][3] = {};
  bool out_of_range = false;
  unsigned value(unsigned param, unsigned sub, unsigned fallback) const {
    return param < 4 && sub < 3 && present[param][sub] ? values[param][sub] : fallback;
  }
};

// Adds a decimal digit to a parameter; false once it is past largest_parameter.
bool add_digit(unsigned& value, char digit) {
  value = value * 10 + static_cast<unsigned>(digit - '0');
  return value <= largest_parameter;
}

// How far an escape sequence starting at `at` reaches, and what it is. A CSI or SS3
// sequence without its final byte after longest_escape bytes is too long.
enum class Shape { unfinished, csi, ss3, graphics, name, alt, lone, too_long };

// The longest graphics or name reply kept: an error message from the terminal at most.
constexpr size_t longest_graphics_reply = 512;

struct Found {
  Shape shape = Shape::unfinished;
  size_t length = 0;
};

Found find_escape(const std::string& bytes, size_t at) {
  size_t n = bytes.size();
  if (at + 1 >= n) return {};
  uint8_t next = static_cast<uint8_t>(bytes[at + 1]);
  if (next == '[') {
    for (size_t i = at + 2; i < n; ++i) {
      uint8_t b = static_cast<uint8_t>(bytes[i]);
      if (b >= 0x40 && b <= 0x7E) return {Shape::csi, i - at + 1};
      if (b < 0x20 || b > 0x7E) return {Shape::lone, 1};  // broken: the ESC stands alone
      if (i - at + 1 >= longest_escape) return {Shape::too_long, i - at + 1};
    }
    return {};
  }
  if (next == 'O') {
    for (size_t i = at + 2; i < n; ++i) {
      uint8_t b = static_cast<uint8_t>(bytes[i]);
      if (b >= 0x40 && b <= 0x7E) return {Shape::ss3, i - at + 1};
      if (b < '0' || b > '9') return {Shape::lone, 1};
      if (i - at + 1 >= longest_escape) return {Shape::too_long, i - at + 1};
    }
    return {};
  }
  if (next == '_') {
    // ESC _ G: the graphics reply, up to ESC \. ESC _ and anything else is Alt with _.
    if (at + 2 >= n) return {};
    if (bytes[at + 2] != 'G') return {Shape::alt, 2};
    size_t end = bytes.find("\x1b\\", at + 3);
    if (end != std::string::npos) return {Shape::graphics, end + 2 - at};
    if (n - at >= longest_graphics_reply) return {Shape::too_long, n - at};
    return {};
  }
  if (next == 'P') {
    // ESC P > | name ESC \ (XTVERSION) or ESC P 1 + r hex ESC \ (XTGETTCAP): the terminal's
    // name. ESC P and anything else is Alt with P.
    if (at + 2 >= n) return {};
    const char kind = bytes[at + 2];
    if (kind != '>' && kind != '0' && kind != '1') return {Shape::alt, 2};
    if (at + 3 >= n) return {};
    if (bytes[at + 3] != (kind == '>' ? '|' : '+')) return {Shape::alt, 2};
    size_t end = bytes.find("\x1b\\", at + 4);
    if (end != std::string::npos) return {Shape::name, end + 2 - at};
    if (n - at >= longest_graphics_reply) return {Shape::too_long, n - at};
    return {};
  }
  if (next == 0x1B) return {Shape::lone, 1};
  return {Shape::alt, 2};
}

// The name in the body of a name reply: XTVERSION's text (>|text) as it is, XTGETTCAP's
// (1+r544E=hex, the terminfo name TN) from its hex digits; empty for anything else.
std::string terminal_name(const std::string& body) {
  if (body.rfind(">|", 0) == 0) return body.substr(2);
  const std::string tn = "1+r544E=";
  if (body.compare(0, tn.size(), tn) != 0) return {};
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string name;
  for (size_t i = tn.size(); i + 1 < body.size(); i += 2) {
    if (!isxdigit(static_cast<unsigned char>(body[i])) || !isxdigit(static_cast<unsigned char>(body[i + 1]))) return {};
    name += static_cast<char>(digit(body[i]) * 16 + digit(body[i + 1]));
  }
  return name;
}

// Whether the parameters of the CSI sequence at `at` list `wanted` (one of any number).
bool lists_parameter(const std::string& bytes, size_t at, size_t length, unsigned wanted) {
  unsigned value = 0;
  bool digits = false;
  for (size_t i = at + 2; i < at + length; ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      if (value <= largest_parameter) value = value * 10 + static_cast<unsigned>(c - '0');
      digits = true;
      continue;
    }
    if (digits && value == wanted) return true;
    value = 0;
    digits = false;
  }
  return false;
}

Csi parse_csi(const std::string& bytes, size_t at, size_t length) {
  Csi csi;
  size_t i = at + 2, end = at + length - 1;
  if (i < end && (bytes[i] == '?' || bytes[i] == '>' || bytes[i] == '<' || bytes[i] == '=')) csi.marker = bytes[i++];
  csi.final = bytes[end];
  unsigned param = 0, sub = 0;
  bool any = false;
  for (; i < end; ++i) {
    char c = bytes[i];
    if (c >= '0' && c <= '9') {
      if (param < 4 && sub < 3) {
        if (!add_digit(csi.values[param][sub], c)) csi.out_of_range = true;
        csi.present[param][sub] = true;
      }
      any = true;
    } else if (c == ';') {
      ++param;
      sub = 0;
      any = true;
    } else if (c == ':') {
      ++sub;
      any = true;
    }
  }
  csi.count = any ? param + 1 : 0;
  return csi;
}

// xterm and kitty send modifiers as 1 + a bit mask: 1 Shift, 2 Alt, 4 Ctrl, 32 Meta.
uint8_t modifiers_from(unsigned parameter) {
  if (parameter < 2) return 0;
  unsigned bits = parameter - 1;
  uint8_t modifiers = 0;
  if (bits & 1) modifiers |= modifier_shift;
  if (bits & (2 | 32)) modifiers |= modifier_alt;
  if (bits & 4) modifiers |= modifier_ctrl;
  return modifiers;
}

KeyAction action_from(const Csi& csi, bool events_reported) {
  if (!csi.present[1][1]) return events_reported ? KeyAction::press : KeyAction::tap;
  switch (csi.values[1][1]) {
    case 2: return KeyAction::repeat;
    case 3: return KeyAction::release;
    default: return KeyAction::press;
  }
}

void push(std::vector<DecodedInput>& out, Key key, uint8_t modifiers, KeyAction action) {
  DecodedInput input;
  input.keystroke = Keystroke{key, modifiers, action};
  out.push_back(input);
}

// Ctrl-C: the terminal's Ctrl-Break. Pressed once, acted on once: its release and its
// repeats are dropped.
void push_break(std::vector<DecodedInput>& out, KeyAction action) {
  if (action == KeyAction::release || action == KeyAction::repeat) return;
  push(out, keys::pause, modifier_ctrl, KeyAction::instant);
}

// A key named by a Unicode code point: plain and kitty-reported characters and controls.
bool key_for_code(unsigned code, Key& key, uint8_t& modifiers) {
  switch (code) {
    case 9: key = keys::tab; return true;
    case 13: key = keys::enter; return true;
    case 27: key = keys::escape; return true;
    case 8:
    case 127: key = keys::backspace; return true;
    default: break;
  }
  if (code < 128) {
    bool shift = false;
    if (!key_for_character(static_cast<uint8_t>(code), key, shift)) return false;
    if (shift) modifiers |= modifier_shift;
    return true;
  }
  // The kitty protocol's codes for keys that type nothing.
  if (code >= 57399 && code <= 57409) {
    key = keypad_key(code - 57399);
    return true;
  }
  switch (code) {
    case 57358: key = keys::caps_lock; return true;
    case 57359: key = keys::scroll_lock; return true;
    case 57360: key = keys::num_lock; return true;
    case 57362: key = keys::pause; return true;
    case 57410: key = keys::kp_slash; return true;
    case 57411: key = keys::kp_star; return true;
    case 57412: key = keys::kp_minus; return true;
    case 57413: key = keys::kp_plus; return true;
    case 57414: key = keys::kp_enter; return true;
    case 57417: key = keys::left; return true;
    case 57418: key = keys::right; return true;
    case 57419: key = keys::up; return true;
    case 57420: key = keys::down; return true;
    case 57421: key = keys::page_up; return true;
    case 57422: key = keys::page_down; return true;
    case 57423: key = keys::home; return true;
    case 57424: key = keys::end; return true;
    case 57425: key = keys::insert; return true;
    case 57426: key = keys::del; return true;
    case 57427: key = keys::kp5; return true;
    case 57441: key = keys::left_shift; modifiers = 0; return true;
    case 57442: key = keys::left_ctrl; modifiers = 0; return true;
    case 57443: key = keys::left_alt; modifiers = 0; return true;
    case 57447: key = keys::right_shift; modifiers = 0; return true;
    case 57448: key = keys::right_ctrl; modifiers = 0; return true;
    case 57449: key = keys::right_alt; modifiers = 0; return true;
    default: return false;
  }
}

Key key_for_tilde(unsigned number) {
  switch (number) {
    case 1:
    case 7: return keys::home;
    case 2: return keys::insert;
    case 3: return keys::del;
    case 4:
    case 8: return keys::end;
    case 5: return keys::page_up;
    case 6: return keys::page_down;
    case 11: case 12: case 13: case 14: case 15: return function_key(number - 10);
    case 17: case 18: case 19: case 20: case 21: return function_key(number - 11);
    case 23: case 24: return function_key(number - 12);
    default: return no_key;
  }
}

// The final byte of CSI 1;m X and SS3 X.
Key key_for_final(char final) {
  switch (final) {
    case 'A': return keys::up;
    case 'B': return keys::down;
    case 'C': return keys::right;
    case 'D': return keys::left;
    case 'H': return keys::home;
    case 'F': return keys::end;
    case 'E': return keys::kp5;
    case 'P': return function_key(1);
    case 'Q': return function_key(2);
    case 'R': return function_key(3);
    case 'S': return function_key(4);
    default: return no_key;
  }
}

void decode_csi(const Csi& csi, bool events_reported, std::vector<DecodedInput>& out) {
  if (csi.out_of_range) return;
  if (csi.marker == '?') {
    DecodedInput reply;
    if (csi.final == 'u') {
      reply.kind = DecodedInput::Kind::keyboard_flags;
      reply.flags = csi.value(0, 0, 0);
      out.push_back(reply);
    } else if (csi.final == 'c') {
      reply.kind = DecodedInput::Kind::device_attributes;
      out.push_back(reply);
    }
    return;
  }
  if (csi.marker != 0) return;
  uint8_t modifiers = modifiers_from(csi.value(1, 0, 1));
  KeyAction action = action_from(csi, events_reported);
  Key key = no_key;
  if (csi.final == 'u' || (csi.final == '~' && csi.value(0, 0, 0) == 27 && csi.count >= 3)) {
    // kitty: CSI code;modifiers:event u; xterm's modifyOtherKeys: CSI 27;modifiers;code ~
    unsigned code = csi.final == 'u' ? csi.value(0, 0, 0) : csi.value(2, 0, 0);
    if (code == 'c' && (modifiers & modifier_ctrl)) {
      push_break(out, action);
      return;
    }
    if (!key_for_code(code, key, modifiers)) return;
  } else if (csi.final == '~') {
    key = key_for_tilde(csi.value(0, 0, 0));
  } else if (csi.final == 'Z') {
    key = keys::tab;
    modifiers |= modifier_shift;
  } else {
    key = key_for_final(csi.final);
  }
  if (key == no_key) return;
  push(out, key, modifiers, action);
}

void decode_ss3(const std::string& bytes, size_t at, size_t length, std::vector<DecodedInput>& out) {
  unsigned parameter = 0;
  for (size_t i = at + 2; i + 1 < at + length; ++i) {
    if (!add_digit(parameter, bytes[i])) return;
  }
  char final = bytes[at + length - 1];
  uint8_t modifiers = modifiers_from(parameter);
  Key key = key_for_final(final);
  if (final == 'M') key = keys::kp_enter;
  if (final >= 'p' && final <= 'y') key = keypad_key(static_cast<unsigned>(final - 'p'));
  switch (final) {
    case 'j': key = keys::kp_star; break;
    case 'k': key = keys::kp_plus; break;
    case 'm': key = keys::kp_minus; break;
    case 'n': key = keypad_key(10); break;
    case 'o': key = keys::kp_slash; break;
    default: break;
  }
  if (key == no_key) return;
  push(out, key, modifiers, KeyAction::tap);
}

// One plain byte (no ESC): a character or a control.
void decode_byte(uint8_t b, uint8_t modifiers, std::vector<DecodedInput>& out) {
  Key key;
  if (b == 0x03) {
    push_break(out, KeyAction::tap);
    return;
  }
  if (b == 0x0A || b == 0x0D) {
    push(out, keys::enter, modifiers, KeyAction::tap);
    return;
  }
  if (b == 0x00) {
    push(out, keys::space, modifiers | modifier_ctrl, KeyAction::tap);
    return;
  }
  if (b == 0x09 || b == 0x08 || b == 0x7F) {
    key_for_code(b, key, modifiers);
    push(out, key, modifiers, KeyAction::tap);
    return;
  }
  if (b < 0x20) {
    // Ctrl with a letter or with one of @ [ \ ] ^ _ gives the character's low five bits.
    static constexpr char others[6] = {'\\', ']', '6', '-', 0, 0};
    char character = b <= 0x1A ? static_cast<char>('a' + b - 1) : others[b - 0x1C];
    bool shift = false;
    if (character == 0 || !key_for_character(static_cast<uint8_t>(character), key, shift)) return;
    push(out, key, modifiers | modifier_ctrl, KeyAction::tap);
    return;
  }
  bool shift = false;
  if (!key_for_character(b, key, shift)) return;
  push(out, key, static_cast<uint8_t>(modifiers | (shift ? modifier_shift : 0)), KeyAction::tap);
}

// Length of the UTF-8 sequence a lead byte starts (1 for a stray continuation byte).
size_t utf8_length(uint8_t lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void KeyDecoder::feed(const uint8_t* bytes, size_t count, std::vector<DecodedInput>& out) {
  pending_.append(reinterpret_cast<const char*>(bytes), count);
  decode(false, out);
}

void KeyDecoder::expire(std::vector<DecodedInput>& out) {
  // A sequence being dropped that does not end in time never will: what comes next is typed.
  dropping_ = Dropping::none;
  decode(true, out);
}

// The rest of a sequence that grew too long, up to and with its final byte. Returns where
// the bytes after it start.
size_t KeyDecoder::drop_rest(size_t at) {
  while (at < pending_.size() && dropping_ != Dropping::none) {
    uint8_t b = static_cast<uint8_t>(pending_[at]);
    bool inside = dropping_ == Dropping::csi ? b >= 0x20 && b < 0x40 : b >= '0' && b <= '9';
    if (inside) {
      ++at;
      continue;
    }
    if (b >= 0x40 && b <= 0x7E) ++at;  // its final byte; anything else is not part of it
    dropping_ = Dropping::none;
  }
  return at;
}

void KeyDecoder::decode(bool final, std::vector<DecodedInput>& out) {
  size_t at = drop_rest(0);
  while (at < pending_.size()) {
    uint8_t b = static_cast<uint8_t>(pending_[at]);
    if (b == 0x1B) {
      Found found = find_escape(pending_, at);
      if (found.shape == Shape::too_long && (pending_[at + 1] == '_' || pending_[at + 1] == 'P')) {
        at = pending_.size();  // a reply too long to be one: nothing a key would make
        break;
      }
      if (found.shape == Shape::too_long) {
        dropping_ = pending_[at + 1] == '[' ? Dropping::csi : Dropping::ss3;
        at = drop_rest(at + found.length);
        continue;
      }
      if (found.shape == Shape::unfinished) {
        if (!final) break;
        // Nothing followed in time: ESC alone is Escape; ESC [ or ESC O alone is Alt with it.
        found = at + 1 < pending_.size() ? Found{Shape::alt, 2} : Found{Shape::lone, 1};
        if (at + 2 < pending_.size()) {
          at = pending_.size();  // an unfinished sequence: nothing a key would make
          break;
        }
      }
      switch (found.shape) {
        case Shape::csi: {
          const size_t before = out.size();
          decode_csi(parse_csi(pending_, at, found.length), events_reported_, out);
          // The device attributes list 4 where the terminal draws sixel graphics.
          if (out.size() > before && out.back().kind == DecodedInput::Kind::device_attributes)
            out.back().flags = lists_parameter(pending_, at, found.length, 4);
          break;
        }
        case Shape::name: {
          DecodedInput reply;
          reply.kind = DecodedInput::Kind::terminal_name;
          reply.name = terminal_name(pending_.substr(at + 2, found.length - 4));
          reply.flags = pending_[at + 2] != '>';
          if (!reply.name.empty()) out.push_back(reply);
          break;
        }
        case Shape::ss3: decode_ss3(pending_, at, found.length, out); break;
        case Shape::graphics: {
          // ESC _ G keys ; message ESC \: the message is OK when the picture was taken.
          DecodedInput reply;
          reply.kind = DecodedInput::Kind::graphics_reply;
          const std::string body = pending_.substr(at + 3, found.length - 5);
          const size_t message = body.find(';');
          reply.flags = message != std::string::npos && body.compare(message + 1, std::string::npos, "OK") == 0;
          out.push_back(reply);
          break;
        }
        case Shape::alt: decode_byte(static_cast<uint8_t>(pending_[at + 1]), modifier_alt, out); break;
        default: push(out, keys::escape, 0, KeyAction::tap); break;
      }
      at += found.length;
      continue;
    }
    if (b >= 0x80) {
      // Characters beyond ASCII have no key of their own on a US keyboard.
      size_t length = utf8_length(b);
      if (at + length > pending_.size() && !final) break;
      at += length;
      continue;
    }
    decode_byte(b, 0, out);
    ++at;
  }
  pending_.erase(0, at < pending_.size() ? at : pending_.size());
}

}  // namespace host::terminal
