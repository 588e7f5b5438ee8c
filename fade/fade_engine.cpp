#include "fade_engine.hpp"

#include "console.hpp"
#include "vga.hpp"

PROGRAM_STATE BackdropComponents BackdropColor;
PROGRAM_STATE int16_t MessageSlot;
PROGRAM_STATE int16_t FadeLevel;

namespace {

// The backdrop moves in steps of 3, so it crosses its whole range in 21 fade steps.
constexpr int16_t backdrop_step = 3;
constexpr int16_t backdrop_full = 63;

constexpr uint16_t step_pause_ms = 50;
constexpr uint16_t credits_pause_ms = 2000;

// Text colours the credits use.
constexpr uint8_t blue = 1;
constexpr uint8_t light_grey = 7;
constexpr uint8_t white = 15;

// The message colour, shown through DAC entry 7.
constexpr uint8_t message_color = 7;

void darken(int16_t& component) {
  if (component >= backdrop_step) component = static_cast<int16_t>(component - backdrop_step);
}

void brighten(int16_t& component) {
  if (component <= backdrop_full - backdrop_step) component = static_cast<int16_t>(component + backdrop_step);
}

uint8_t dac_value(int16_t component) { return static_cast<uint8_t>(component); }

}  // namespace

void write_fade_palette() {
  wait_retrace_start();
  hide_text_cursor();
  // T: the level of the green and red parts, a third of the level.
  const uint8_t third = dac_value(FadeLevel / 3);
  set_dac_entry(7, third, third, dac_value(FadeLevel));
  set_dac_entry(1, 0, 0, third);
  set_dac_entry(2, 0, third, 0);
  set_dac_entry(0, dac_value(BackdropColor.red), dac_value(BackdropColor.green), dac_value(BackdropColor.blue));
}

void fade_out() {
  FadeLevel = brightest_level;
  for (;;) {
    darken(BackdropColor.red);
    darken(BackdropColor.green);
    darken(BackdropColor.blue);
    write_fade_palette();
    delay_ms(step_pause_ms);
    if (FadeLevel == darkest_level) return;
    --FadeLevel;
  }
}

void fade_in() {
  FadeLevel = darkest_level;
  for (;;) {
    brighten(BackdropColor.red);
    brighten(BackdropColor.green);
    brighten(BackdropColor.blue);
    write_fade_palette();
    delay_ms(step_pause_ms);
    if (FadeLevel == brightest_level) return;
    ++FadeLevel;
  }
}

void show_next_message(const FadeEdition& edition) {
  ++MessageSlot;
  if (MessageSlot > message_slots) MessageSlot = 1;
  set_text_color(message_color);
  move_cursor(static_cast<uint8_t>(edition.message_column), static_cast<uint8_t>(edition.message_row));
  BackdropColor = {0, 0, 0};
  // Written at the darkest level: the message comes up with the following fade-in. Nothing
  // is cleared, so a shorter text leaves the tail of the one before on screen.
  write_line(message_in_slot(edition.messages, MessageSlot));
}

void show_fade_credits(const FadeEdition& edition) {
  set_text_mode(text_mode_80x25);
  clear_screen();
  set_text_color(blue);
  move_cursor(1, 1);
  write_line(edition.first_credit_line);
  set_text_color(blue);
  move_cursor(1, 2);
  write_text("tRUMEL ");
  set_text_color(white);
  write_text("- ");
  set_text_color(light_grey);
  write_char('%');
  set_text_color(white);
  write_text("zENDOK");
  set_text_color(light_grey);
  write_char('%');
  set_text_color(white);
  write_text("rUK!");
  set_text_color(light_grey);
  write_char('%');
  read_key();  // the keystroke that ended the cycle
  delay_ms(credits_pause_ms);
  exit_program(0);
}

void run_fade_intro(const FadeEdition& edition) {
  // The BIOS mode set, not the console's: the console keeps its window and attribute.
  set_video_mode(text_mode_80x25);
  set_dac_entry(5, 0, 0, 42);
  set_dac_entry(6, 0, 0, 0);
  set_dac_entry(7, 21, 21, 63);
  copy_to_text_memory(edition.image);
  for (;;) {
    fade_out();
    show_next_message(edition);
    fade_in();
    // The only look at the keyboard; the key stays in the buffer for the credits.
    if (key_pending()) show_fade_credits(edition);
  }
}
