#pragma once
// The two editions of the Fade intro; each lives in a library of its own, so a program
// carries only its own picture.

#include "fade_edition.hpp"

extern const FadeEdition lumora_edition;
extern const FadeEdition vusk_edition;
