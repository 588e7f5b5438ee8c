#pragma once
// What the worker the program runs in does for it, implemented in worker_imports.js and
// intro_worker.js: reading the URL's settings, handing pictures and the end of the run on
// to the page (page.js), taking its keys, sleeping. README.md has the whole protocol.

#include <stdint.h>

extern "C" {

// The bits of an input word, the one place they are spelled: the page learns them from
// worker_begin() and the key words from worker_take_key().
inline constexpr int worker_input_extended = 1 << 8;  // the key is sent with E0 first
inline constexpr int worker_input_down = 1 << 9;      // going down (else coming up)
inline constexpr int worker_release_all = 1 << 12;    // every key held goes up (the page lost the focus)

// The URL's query parameters, decoded: `part` 0 is the name, 1 the value. The text is
// allocated with malloc; the caller frees it.
int worker_parameter_count();
char* worker_parameter(int index, int part);

// A bad setting: the page shows this line instead of the intro.
void worker_refuse(const char* error);

// A key the page hands to the program: its KeyboardEvent.code and its input word without
// the down bit (make | worker_input_extended); the page keeps the browser from acting on it.
void worker_take_key(const char* code, int key);

// The run begins; retrace n is due `start_ms` + its time on the performance.now() clock.
// `down` and `release_all` are the bits above, for the page.
void worker_begin(double start_ms, int down, int release_all);

// The next input word, or -1: a key word | worker_input_down when going down, or
// worker_release_all.
int worker_next_input();

// Sleeps `ms` whole milliseconds, or less when input comes in (returns to the worker's
// event loop).
void worker_wait(int ms);

// Whether the page is out of sight (a hidden tab): nothing is drawn then.
int worker_hidden();

// Retrace `retrace` began, `lateness_ms` after its time; the page counts them.
void worker_retrace(double retrace, double lateness_ms);

// The picture of that retrace, width x height RGBA bytes, changed since the last one handed
// over; the retrace was due at `due_ms` on the performance.now() clock.
void worker_draw(const uint8_t* rgba, int width, int height, double retrace, double due_ms);

// The end of the run: its exit code, the text screen as HTML (empty in graphics mode) and
// the lines the native program writes to its terminal (the limit, a runtime error).
void worker_end(int exit_code, const char* screen_html, const char* message);

}
