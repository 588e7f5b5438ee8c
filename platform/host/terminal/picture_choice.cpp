/*
 * Gathers a terminal's replies and environment into TerminalAnswers and picks a picture protocol
 * from them. The caller sends the first questions and feeds each decoded reply to take(); if the
 * version then names tmux, it starts again with empty answers and the wrapped questions. Only
 * after that does choose_pictures() weigh what was gathered.
 */
#include "host/terminal/picture_choice.hpp"

#include "host/terminal/inline_images.hpp"
#include "host/terminal/kitty_graphics.hpp"
#include "host/terminal/sixel_pictures.hpp"
#include "host/terminal/tmux_passthrough.hpp"

namespace host::terminal {

namespace {

bool starts_with(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// The terminals whose name says they draw OSC 1337 inline images.
bool draws_inline_images(const std::string& name) {
  return starts_with(name, "WezTerm") || starts_with(name, "iTerm2") || starts_with(name, "iTerm.app") ||
         starts_with(name, "mlterm");
}

}  // namespace

void TerminalAnswers::take(const DecodedInput& reply) {
  switch (reply.kind) {
    case DecodedInput::Kind::graphics_reply: kitty_graphics = reply.flags == 1; break;
    case DecodedInput::Kind::terminal_name:
      (reply.flags == 1 ? name : version) = reply.name;
      break;
    case DecodedInput::Kind::device_attributes:
      // Set whether or not sixel is listed: it marks that the reply came, which ends the caller's
      // wait.
      answered = true;
      sixel = reply.flags == 1;
      break;
    default: break;
  }
}

void TerminalAnswers::take_environment(const char* term, const char* term_program, const char* mlterm) {
  // `program` stays empty here, so the environment cannot select inline images.
  if (term != nullptr && (starts_with(term, "screen") || starts_with(term, "tmux"))) return;
  if (mlterm != nullptr && *mlterm != 0) {
    program = "mlterm";
  } else if (term_program != nullptr) {
    program = term_program;
  }
}

bool names_tmux(const TerminalAnswers& answers) { return starts_with(answers.version, "tmux "); }

std::string picture_question() { return kitty_graphics_query; }

std::string first_questions(bool pictures, bool tmux_likely) {
  if (!pictures) return {};
  // With tmux likely, the caller has to send picture_question() itself once the name proves not to
  // be tmux's.
  return (tmux_likely ? std::string() : picture_question()) + terminal_name_query;
}

std::string passthrough_questions() {
  std::string wrapped;
  append_tmux_passthrough(std::string(kitty_graphics_query) + terminal_name_query + device_attributes_query, wrapped);
  return wrapped;
}

std::unique_ptr<PictureProtocol> choose_pictures(const TerminalAnswers& answers, bool through_tmux, bool insisted) {
  std::unique_ptr<PictureProtocol> protocol;
  // Insisting counts only while `answered` is false; an outer terminal that replied is judged by
  // its replies.
  if (answers.kitty_graphics || (through_tmux && insisted && !answers.answered))
    protocol = std::make_unique<KittyGraphics>();
  else if (draws_inline_images(answers.version) || draws_inline_images(answers.name) ||
           draws_inline_images(answers.program))
    protocol = std::make_unique<InlineImages>();
  else if (answers.sixel)
    protocol = std::make_unique<SixelPictures>();
  // The wrapper takes over the chosen protocol; a null choice stays null, which means cells.
  if (protocol && through_tmux) protocol = std::make_unique<TmuxPassthrough>(std::move(protocol));
  return protocol;
}

}  // namespace host::terminal
