#pragma once
// What the page does for the program, implemented in page_imports.js: the page's side of
// the browser display, from reading the URL to showing how the run ended.

#include <stdint.h>

extern "C" {

// The URL's query parameters, decoded: `part` 0 is the name, 1 the value. The text is
// allocated with malloc; the caller frees it.
int page_parameter_count();
char* page_parameter(int index, int part);

// A bad setting: the page shows this line instead of the intro.
void page_refuse(const char* error);

// The keys the page hands to the program (KeyboardEvent.code and the PC key it is); the
// page prevents the browser's own use of these while the program runs.
void page_take_key(const char* code, int make, int extended);

// The run begins; retrace n is due `start_ms` + its time on the performance.now() clock.
void page_begin(double start_ms);

// The next input event, or -1: make | extended << 8 | down << 9, or page_release_all.
int page_next_input();
inline constexpr int page_release_all = 1 << 12;

// Sleeps `ms` whole milliseconds, or less when input comes in (hands control to the page).
void page_wait(int ms);

// Whether the page is out of sight (a hidden tab): nothing is drawn then.
int page_hidden();

// Retrace `retrace` began, `lateness_ms` after its time; the page counts them.
void page_retrace(double retrace, double lateness_ms);

// The picture of that retrace, width x height RGBA bytes, changed since the last one drawn.
void page_draw(const uint8_t* rgba, int width, int height, double retrace);

// The end of the run: its exit code, the text screen as HTML (empty in graphics mode) and
// the lines the native program writes to its terminal (the limit, a runtime error).
void page_end(int exit_code, const char* screen_html, const char* message);

}
