#pragma once
// Which picture protocol a terminal gets, from its answers to the queries at the start:
// kitty graphics where it takes the query's picture, else inline images where its name
// (XTVERSION, its terminfo name, or the variables it sets) is one of the terminals known to
// draw them, else sixel where its device
// attributes list them. Inside tmux (whose name it answers with) the questions go again
// through tmux's passthrough to the terminal outside; only that terminal's answers count,
// and none coming means tmux drops what passes through: cells, unless pixels are insisted on.

#include <memory>
#include <string>

#include "host/terminal/key_decoder.hpp"
#include "host/terminal/picture_protocol.hpp"

namespace host::terminal {

// XTVERSION, the terminal's name and version, and XTGETTCAP of TN, its terminfo name (which
// terminals that do not answer the first may answer).
inline constexpr const char* terminal_name_query = "\x1b[>0q\x1bP+q544E\x1b\\";
// The device attributes request every terminal answers: asked last, its reply ends a wait.
inline constexpr const char* device_attributes_query = "\x1b[c";

struct TerminalAnswers {
  bool answered = false;  // the device attributes came
  bool kitty_graphics = false;
  bool sixel = false;
  std::string version;  // XTVERSION's
  std::string name;     // TN's
  // What the environment says outside tmux: TERM_PROGRAM (WezTerm, iTerm.app), or "mlterm"
  // where MLTERM (its version) is set; nothing where TERM names screen or tmux, which pass
  // the variables on but not the pictures.
  std::string program;
  void take(const DecodedInput& reply);
  void take_environment(const char* term, const char* term_program, const char* mlterm);
};

// tmux answers XTVERSION with "tmux 3.3a" and the like.
bool names_tmux(const TerminalAnswers& answers);

// The picture question: kitty graphics' query.
std::string picture_question();
// The questions asked first where pictures are wanted: the picture question and the name's.
// tmux takes the picture question, an APC sequence, for the pane's title: where tmux is likely
// (TMUX is set), it waits until the name has said whether it is.
std::string first_questions(bool pictures, bool tmux_likely);
// The questions that choose, asked of the terminal outside tmux, in tmux's passthrough.
std::string passthrough_questions();

// The protocol for these answers (of the terminal outside tmux when `through_tmux`); nullptr
// for cells. `insisted` (ZENDOK_TERMINAL=pixels) takes kitty graphics through a tmux whose
// outer terminal said nothing.
std::unique_ptr<PictureProtocol> choose_pictures(const TerminalAnswers& answers, bool through_tmux, bool insisted);

}  // namespace host::terminal
