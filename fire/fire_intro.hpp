#pragma once
// The main routine of the fire intro: graphics mode, palette, start-up key wait, logo mask
// and frame buffer, the frame loop until a key goes down, the release wait, then text mode,
// two credit lines and exit code 0.

#include "console.hpp"

inline constexpr Text first_credit_line = "                  ... zendok intro by vortalis of zendok ...";
// Under 80 columns, so the line end leaves the cursor at the start of row 3.
inline constexpr Text second_credit_line =
    "            ... send all loader requests to : vortalis@zendok.example ..";

// Values the keyboard data port shows: below key_released a key went down.
inline constexpr uint8_t key_released = 0x80;
// The start-up wait lets the intro start once the port shows this or more; the Enter that
// started the program (0x1C while still held) keeps it waiting.
inline constexpr uint8_t startup_threshold = 0x50;

[[noreturn]] void run_fire_intro();
