#pragma once
// The data that makes one edition of the Fade intro: its picture, its six messages and
// where they go, and the first line of its credits.

#include <stdint.h>

#include "console.hpp"
#include "vga.hpp"

inline constexpr int16_t message_slots = 6;

// Six texts, slots 1 to 6; any of them may be empty.
struct MessageTable {
  Text slot[message_slots];
};

// Slot 1..6 of a table.
constexpr Text message_in_slot(const MessageTable& messages, int16_t slot) { return messages.slot[slot - 1]; }

struct FadeEdition {
  ScreenImage image;
  MessageTable messages;
  int16_t message_column;  // 1-based
  int16_t message_row;     // 1-based
  Text first_credit_line;
};
