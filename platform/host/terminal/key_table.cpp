/*
 * Constant tables that map characters and key numbers to keys, looked up by plain index. Each
 * lookup checks its range before indexing, but they differ on bad input: the character lookup
 * reports failure, while the two number lookups fall back to the last entry of their table. No
 * state is kept between calls.
 */
#include "host/terminal/key_table.hpp"

#include "host/pc/keys.hpp"

namespace host::terminal {

namespace {

// One table entry. The character itself is not stored: an entry's position is its code less 0x20,
// so the 95 entries must stay in ASCII order without gaps.
struct Typed {
  Key key;
  // True for the upper symbol of a key, so a and A share a key and differ only here.
  bool shift;
};

// 0x20..0x7E on a US keyboard.
constexpr Typed typed[95] = {
    {keys::space, false}, {keys::digit_1, true},  {keys::quote, true},  {keys::digit_3, true},  {keys::digit_4, true},  {keys::digit_5, true},   // ' ' ! " # $ %
    {keys::digit_7, true},  {keys::quote, false}, {keys::digit_9, true},  {keys::digit_0, true},  {keys::digit_8, true},  {keys::equals, true},   // & ' ( ) * +
    {keys::comma, false}, {keys::minus, false}, {keys::period, false}, {keys::slash, false},                                 // , - . /
    {keys::digit_0, false}, {keys::digit_1, false}, {keys::digit_2, false}, {keys::digit_3, false}, {keys::digit_4, false},                  // 0 1 2 3 4
    {keys::digit_5, false}, {keys::digit_6, false}, {keys::digit_7, false}, {keys::digit_8, false}, {keys::digit_9, false},                  // 5 6 7 8 9
    {keys::semicolon, true},  {keys::semicolon, false}, {keys::comma, true},  {keys::equals, false}, {keys::period, true},  {keys::slash, true},   // : ; < = > ?
    {keys::digit_2, true},                                                                               // @
    {keys::a, true},  {keys::b, true},  {keys::c, true},  {keys::d, true},  {keys::e, true},  {keys::f, true},   // A-F
    {keys::g, true},  {keys::h, true},  {keys::i, true},  {keys::j, true},  {keys::k, true},  {keys::l, true},   // G-L
    {keys::m, true},  {keys::n, true},  {keys::o, true},  {keys::p, true},  {keys::q, true},  {keys::r, true},   // M-R
    {keys::s, true},  {keys::t, true},  {keys::u, true},  {keys::v, true},  {keys::w, true},  {keys::x, true},   // S-X
    {keys::y, true},  {keys::z, true},                                                                // Y Z
    {keys::left_bracket, false}, {keys::backslash, false}, {keys::right_bracket, false}, {keys::digit_6, true},  {keys::minus, true},  {keys::backquote, false},  // [ \ ] ^ _ `
    {keys::a, false}, {keys::b, false}, {keys::c, false}, {keys::d, false}, {keys::e, false}, {keys::f, false},  // a-f
    {keys::g, false}, {keys::h, false}, {keys::i, false}, {keys::j, false}, {keys::k, false}, {keys::l, false},  // g-l
    {keys::m, false}, {keys::n, false}, {keys::o, false}, {keys::p, false}, {keys::q, false}, {keys::r, false},  // m-r
    {keys::s, false}, {keys::t, false}, {keys::u, false}, {keys::v, false}, {keys::w, false}, {keys::x, false},  // s-x
    {keys::y, false}, {keys::z, false},                                                               // y z
    {keys::left_bracket, true},  {keys::backslash, true},  {keys::right_bracket, true},  {keys::backquote, true},                                  // { | } ~
};

}  // namespace

Key function_key(unsigned n) {
  static constexpr Key f[12] = {keys::f1, keys::f2, keys::f3, keys::f4,  keys::f5,  keys::f6,
                                keys::f7, keys::f8, keys::f9, keys::f10, keys::f11, keys::f12};
  // Numbers count from 1 and the table from 0, so 1 gives F1 at index 0. Anything outside 1..12, 0
  // included, gives F12.
  return f[n >= 1 && n <= 12 ? n - 1 : 11];
}

Key keypad_key(unsigned digit) {
  static constexpr Key keypad[11] = {keys::kp0, keys::kp1, keys::kp2, keys::kp3, keys::kp4,      keys::kp5,
                                     keys::kp6, keys::kp7, keys::kp8, keys::kp9, keys::kp_period};
  // Digits index the table directly; 10 and anything above it give the decimal point, so the index
  // never passes the end.
  return keypad[digit <= 10 ? digit : 10];
}

bool key_for_character(uint8_t character, Key& key, bool& shift) {
  // Control bytes, DEL (0x7F) and bytes from 0x80 up have no entry. On false, key and shift are
  // left as the caller had them, so the result must be checked before they are used.
  if (character < 0x20 || character > 0x7E) return false;
  // For example, 'A' is 0x41, so index 33: the A key with Shift. The last character, 0x7E, lands
  // on index 94, the final entry.
  key = typed[character - 0x20].key;
  shift = typed[character - 0x20].shift;
  return true;
}

}  // namespace host::terminal
