/*
 * Finds the key behind a function key number, a keypad digit or a printable character, for input
 * that arrives as such and not as make codes. The three lookups are independent and keep no state.
 * Out-of-range numbers fall back to a fixed key in the first two, whereas key_for_character
 * reports failure.
 */
#include "host/terminal/key_table.hpp"

namespace host::terminal {

namespace {

// The key to press for a character and whether Shift goes with it: '1' and '!' share make code
// 0x02 and differ in the flag.
struct Typed {
  uint8_t make;
  bool shift;
};

// 0x20..0x7E on a US keyboard.
constexpr Typed typed[95] = {
    {0x39, false}, {0x02, true},  {0x28, true},  {0x04, true},  {0x05, true},  {0x06, true},   // ' ' ! " # $ %
    {0x08, true},  {0x28, false}, {0x0A, true},  {0x0B, true},  {0x09, true},  {0x0D, true},   // & ' ( ) * +
    {0x33, false}, {0x0C, false}, {0x34, false}, {0x35, false},                                 // , - . /
    {0x0B, false}, {0x02, false}, {0x03, false}, {0x04, false}, {0x05, false},                  // 0 1 2 3 4
    {0x06, false}, {0x07, false}, {0x08, false}, {0x09, false}, {0x0A, false},                  // 5 6 7 8 9
    {0x27, true},  {0x27, false}, {0x33, true},  {0x0D, false}, {0x34, true},  {0x35, true},   // : ; < = > ?
    {0x03, true},                                                                               // @
    {0x1E, true},  {0x30, true},  {0x2E, true},  {0x20, true},  {0x12, true},  {0x21, true},   // A-F
    {0x22, true},  {0x23, true},  {0x17, true},  {0x24, true},  {0x25, true},  {0x26, true},   // G-L
    {0x32, true},  {0x31, true},  {0x18, true},  {0x19, true},  {0x10, true},  {0x13, true},   // M-R
    {0x1F, true},  {0x14, true},  {0x16, true},  {0x2F, true},  {0x11, true},  {0x2D, true},   // S-X
    {0x15, true},  {0x2C, true},                                                                // Y Z
    {0x1A, false}, {0x2B, false}, {0x1B, false}, {0x07, true},  {0x0C, true},  {0x29, false},  // [ \ ] ^ _ `
    {0x1E, false}, {0x30, false}, {0x2E, false}, {0x20, false}, {0x12, false}, {0x21, false},  // a-f
    {0x22, false}, {0x23, false}, {0x17, false}, {0x24, false}, {0x25, false}, {0x26, false},  // g-l
    {0x32, false}, {0x31, false}, {0x18, false}, {0x19, false}, {0x10, false}, {0x13, false},  // m-r
    {0x1F, false}, {0x14, false}, {0x16, false}, {0x2F, false}, {0x11, false}, {0x2D, false},  // s-x
    {0x15, false}, {0x2C, false},                                                               // y z
    {0x1A, true},  {0x2B, true},  {0x1B, true},  {0x29, true},                                  // { | } ~
};

}  // namespace

// F1 to F10 have consecutive make codes, so 10 gives 0x3B + 9 = 0x44; F11 and F12 lie apart from
// them. Any number outside 1 to 11, 0 included, gives F12.
Key function_key(unsigned n) {
  if (n >= 1 && n <= 10) return Key{static_cast<uint8_t>(keys::f1.make + n - 1)};
  return n == 11 ? keys::f11 : keys::f12;
}

// Index 10 stands for the keypad period, and larger numbers are read as 10 to stay inside the
// array. The codes follow the keypad's rows, not its digits, hence a table.
Key keypad_key(unsigned digit) {
  static constexpr uint8_t makes[11] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x53};
  return Key{makes[digit <= 10 ? digit : 10]};
}

// The range check keeps the index within the 95 entries: 'A' is 0x41 - 0x20 = 33, which gives make
// code 0x1E with Shift. On false, key and shift are left as they were, so the caller must look at
// the result first.
bool key_for_character(uint8_t character, Key& key, bool& shift) {
  if (character < 0x20 || character > 0x7E) return false;
  key = Key{typed[character - 0x20].make};
  shift = typed[character - 0x20].shift;
  return true;
}

}  // namespace host::terminal
