#pragma once
// The Fade intro: the edition's picture in colour text mode, a backdrop colour and a
// message colour faded out and in through four DAC entries once a retrace, the next
// message between a fade-out and the following fade-in, until a key is found waiting
// after a fade-in; then the credits, the key taken, a last pause and exit code 0.

#include <stdint.h>

#include "fade_edition.hpp"
#include "program_memory.hpp"

// The colour of DAC entry 0, the background of nearly every cell. Its components stay
// multiples of 3 within 0..63.
struct BackdropComponents {
  int16_t red;
  int16_t green;
  int16_t blue;
};

extern BackdropComponents BackdropColor;
extern int16_t MessageSlot;  // the slot written last: 0 before the first message, then 1..6
extern int16_t FadeLevel;    // brightness of the current step, 1..63 once fading has begun

inline constexpr int16_t brightest_level = 63;
inline constexpr int16_t darkest_level = 1;

// Never returns: the program ends in the credits.
[[noreturn]] void run_fade_intro(const FadeEdition& edition);

void fade_out();
void fade_in();
void write_fade_palette();
void show_next_message(const FadeEdition& edition);
[[noreturn]] void show_fade_credits(const FadeEdition& edition);
