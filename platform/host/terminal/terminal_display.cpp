// The terminal display: the adapter drawn as characters (text mode) or half blocks
// (mode 0x13), or, where the terminal shows pictures, as the picture itself; keys read
// from the terminal's bytes.
//
// Output is paced by the retraces and never queues up: each picture goes out in one
// write() to a non-blocking descriptor, and while a picture has not drained, new ones are
// dropped; the first retrace after it has drained sends the picture of that moment.

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <deque>

#include "host/pc/keys.hpp"
#include "host/terminal/cell_picture.hpp"
#include "host/terminal/frame_encoder.hpp"
#include "host/terminal/key_decoder.hpp"
#include "host/terminal/key_presses.hpp"
#include "host/terminal/picture_choice.hpp"
#include "host/terminal/terminal_colour.hpp"
#include "host/terminal/terminal_display.hpp"
#include "host/terminal/terminal_pictures.hpp"
#include "host/terminal/terminal_session.hpp"

namespace host {

namespace {

using namespace terminal;

// How long the rest of an escape sequence may take to come after its ESC.
constexpr std::chrono::milliseconds escape_wait{50};
// How long the terminal has to answer the keyboard protocol query.
constexpr std::chrono::milliseconds query_wait{150};
// kitty keyboard flags: disambiguate escape codes, report event types, and report every
// key as an escape code, since keys that type text have no release events otherwise.
constexpr unsigned keyboard_flags = 1 | 2 | 8;

class TerminalDisplay final : public Display {
 public:
  bool open(TerminalOutput output, std::string& error) {
    if (!session_.open(error)) return false;
    const char* colorterm = getenv("COLORTERM");
    const char* term = getenv("TERM");
    depth_ = colour_depth_from(colorterm, term, terminfo_colours(term));
    take_size();
    query_terminal(output);
    return true;
  }

  bool live() const override { return true; }

  void show(const Adapter& adapter, const RgbPicture*, uint64_t retrace, const PictureWatch& pictures) override {
    take_signals();
    if (gone_) return;
    if (!pending_.empty()) {
      drain();
      if (!pending_.empty()) return;  // still draining: this picture is dropped
    }
    // The terminal shows this picture already.
    if (have_shown_ && pictures.number() == sent_picture_ && !pictures_.behind()) return;
    sent_picture_ = pictures.number();
    out_.clear();
    if (!show_pixels(adapter, retrace)) {
      if (pictures_.shown()) {
        pictures_.remove(out_);
        have_shown_ = false;
      }
      compose_picture(adapter, columns_, rows_, depth_, next_);
      encode_picture(have_shown_ ? &shown_ : nullptr, next_, depth_, state_, out_);
      std::swap(shown_, next_);
    }
    have_shown_ = true;
    if (out_.empty()) return;
    pending_.swap(out_);
    pending_at_ = 0;
    drain();
  }

  bool holds(uint64_t picture) const override {
    return have_shown_ && pending_.empty() && !gone_ && picture == sent_picture_ && !pictures_.behind();
  }

  void wait_until(WallClock::time_point deadline, InputSink& sink) override {
    deliver_queued(sink);
    WallClock::time_point until = deadline;
    if (escape_deadline_) until = std::min(until, *escape_deadline_);
    if (auto release = presses_.next_release()) until = std::min(until, *release);
    WallClock::time_point now = WallClock::now();
    if (until > now) {
      struct pollfd fds[3];
      nfds_t count = 0;
      int input_index = -1, output_index = -1;
      fds[count++] = {session_.wake_fd(), POLLIN, 0};
      if (!gone_) {
        input_index = static_cast<int>(count);
        fds[count++] = {session_.input_fd(), POLLIN, 0};
      }
      if (!pending_.empty() && !gone_) {
        output_index = static_cast<int>(count);
        fds[count++] = {session_.output_fd(), POLLOUT, 0};
      }
      auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
      struct timespec timeout {};
      timeout.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000);
      timeout.tv_nsec = static_cast<long>(wait.count() % 1'000'000'000);
      int ready = ppoll(fds, count, &timeout, nullptr);
      if (ready > 0) {
        if (fds[0].revents != 0) session_.empty_wake_fd();
        if (output_index >= 0 && fds[output_index].revents != 0) drain();
        if (input_index >= 0 && fds[input_index].revents != 0) read_input(sink);
      }
    }
    tell_if_gone(sink);
    take_signals();
    deliver_queued(sink);
    expire_escape(sink);
    presses_.release_due(WallClock::now(), sink);
  }

  void poll(InputSink& sink) override {
    take_signals();
    deliver_queued(sink);
    if (!gone_) {
      struct pollfd fd = {session_.input_fd(), POLLIN, 0};
      if (::poll(&fd, 1, 0) > 0) read_input(sink);
    }
    tell_if_gone(sink);
    expire_escape(sink);
    presses_.release_due(WallClock::now(), sink);
  }

  void finish(const Adapter&, int) override {
    // The picture being written may stop in the middle: its end goes out, so that the
    // removal, the first thing leave_screen sends, is read as the command it is.
    if (pictures_.shown() && !gone_ && !pending_.empty()) session_.write_all(pictures_.finish_cut(pending_, pending_at_));
    pending_.clear();
    session_.leave_screen();
    session_.close();
    // A terminal too small to hold the message whole hears it on the normal screen.
    if (have_shown_ && shown_.message_cut) fprintf(stderr, "%s\n", too_small_message(shown_.columns, shown_.rows).c_str());
  }

 private:
  // Draws the picture where the terminal has pictures and it fits: true when done so (or
  // when it looks as the one shown already).
  bool show_pixels(const Adapter& adapter, uint64_t retrace) {
    const TerminalPictures::Drawn drawn = pictures_.show(adapter, retrace, area_, !have_shown_, out_);
    if (drawn == TerminalPictures::Drawn::not_at_all) return false;
    if (drawn == TerminalPictures::Drawn::on_blank_screen) state_ = TerminalState{};
    // From the first picture on, every way out removes it.
    if (!removal_armed_) session_.use_pictures(pictures_.removal());
    removal_armed_ = true;
    return true;
  }

  void take_size() {
    session_.size(columns_, rows_);
    area_.columns = columns_;
    area_.rows = rows_;
    session_.pixels(area_.width, area_.height);
  }

  // Asks what pictures the terminal shows and its name (unless cells are wanted), and whether
  // it speaks the kitty keyboard protocol; inside tmux the picture questions go again through
  // tmux to the terminal outside (picture_choice.hpp).
  void query_terminal(TerminalOutput output) {
    const bool pictures = output != TerminalOutput::cells;
    const char* tmux = getenv("TMUX");
    const bool tmux_likely = tmux != nullptr && *tmux != 0;
    TerminalAnswers answers;
    const bool flags_seen = ask(first_questions(pictures, tmux_likely) + "\x1b[?u" + device_attributes_query, answers);
    if (flags_seen) {
      session_.use_keyboard_protocol(keyboard_flags);
      decoder_.set_events_reported(true);
    }
    if (!pictures) return;
    const bool through_tmux = names_tmux(answers);
    if (through_tmux) {
      answers = TerminalAnswers{};
      ask(passthrough_questions(), answers);
    } else {
      if (tmux_likely) ask(picture_question() + device_attributes_query, answers);
      answers.take_environment(getenv("TERM"), getenv("TERM_PROGRAM"), getenv("MLTERM"));
    }
    pictures_.use(choose_pictures(answers, through_tmux, output == TerminalOutput::pixels));
  }

  // Writes the questions and reads the answers until the device attributes have come, which
  // every terminal sends, or the time for them is up; keys typed meanwhile wait their turn.
  // True when the kitty keyboard flags came.
  bool ask(const std::string& questions, TerminalAnswers& answers) {
    session_.write_all(questions);
    answers.answered = false;
    bool flags_seen = false;
    WallClock::time_point end = WallClock::now() + query_wait;
    while (!answers.answered) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - WallClock::now()).count();
      if (left <= 0) break;
      struct pollfd fd = {session_.input_fd(), POLLIN, 0};
      if (::poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
      uint8_t bytes[256];
      ssize_t n = read(session_.input_fd(), bytes, sizeof bytes);
      if (n <= 0) break;
      decoded_.clear();
      decoder_.feed(bytes, static_cast<size_t>(n), decoded_);
      for (const DecodedInput& input : decoded_) {
        if (input.kind == DecodedInput::Kind::keyboard_flags) flags_seen = true;
        if (input.kind == DecodedInput::Kind::keystroke) queued_.push_back(input.keystroke);
        answers.take(input);
      }
    }
    return flags_seen;
  }

  void take_signals() {
    Signals signals = session_.take_signals();
    // Ctrl-C, whether typed or sent as SIGINT, is the terminal's Ctrl-Break.
    if (signals.interrupt) queued_.push_back(Keystroke{keys::pause, modifier_ctrl, KeyAction::instant});
    if (signals.resize) {
      take_size();
      have_shown_ = false;  // the next picture is drawn whole, to the new size
    }
  }

  void deliver_queued(InputSink& sink) {
    while (!queued_.empty()) {
      Keystroke keystroke = queued_.front();
      queued_.pop_front();
      presses_.apply(keystroke, WallClock::now(), sink);
    }
  }

  void read_input(InputSink& sink) {
    uint8_t bytes[512];
    ssize_t n = read(session_.input_fd(), bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      gone_ = true;  // hung up: no key can come any more
      return;
    }
    decoded_.clear();
    decoder_.feed(bytes, static_cast<size_t>(n), decoded_);
    handle_decoded(sink);
    if (decoder_.waiting()) {
      escape_deadline_ = WallClock::now() + escape_wait;
    } else {
      escape_deadline_.reset();
    }
  }

  void expire_escape(InputSink& sink) {
    if (!escape_deadline_ || WallClock::now() < *escape_deadline_) return;
    escape_deadline_.reset();
    decoded_.clear();
    decoder_.expire(decoded_);
    handle_decoded(sink);
  }

  // A terminal that has gone away, with or without a SIGHUP reaching the program (one that
  // is ignored, say), ends the run as closing the window does.
  void tell_if_gone(InputSink& sink) {
    if (gone_ && !told_gone_) sink.lost("ZENDOK_DISPLAY=terminal: the terminal has gone away");
    told_gone_ = gone_;
  }

  void handle_decoded(InputSink& sink) {
    WallClock::time_point now = WallClock::now();
    for (const DecodedInput& input : decoded_) {
      if (input.kind == DecodedInput::Kind::keystroke) presses_.apply(input.keystroke, now, sink);
      // tmux has put the terminal's cursor on the picture's place: the picture may go.
      if (input.kind == DecodedInput::Kind::device_attributes) pictures_.answer_seen();
    }
  }

  // Writes what the terminal takes now; the rest waits for the next chance.
  void drain() {
    while (pending_at_ < pending_.size()) {
      size_t wanted = pending_.size() - pending_at_;
      ssize_t n = write(session_.output_fd(), pending_.data() + pending_at_, wanted);
      if (n > 0) {
        pending_at_ += static_cast<size_t>(n);
        // A short write means the terminal is full for now: trying again at once would
        // only fail; the wait for room comes back here.
        if (static_cast<size_t>(n) < wanted) return;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      gone_ = true;  // nothing can be shown any more
      break;
    }
    pending_.clear();
    pending_at_ = 0;
  }

  TerminalSession session_;
  ColourDepth depth_ = ColourDepth::basic16;
  uint16_t columns_ = 80;
  uint16_t rows_ = 25;
  KeyDecoder decoder_;
  KeyPresses presses_;
  std::vector<DecodedInput> decoded_;
  std::deque<Keystroke> queued_;
  std::optional<WallClock::time_point> escape_deadline_;
  bool gone_ = false;  // no input or no output any more
  bool told_gone_ = false;
  CellPicture shown_;
  CellPicture next_;
  bool have_shown_ = false;
  uint64_t sent_picture_ = 0;
  TerminalState state_;
  TerminalArea area_;
  TerminalPictures pictures_;
  bool removal_armed_ = false;  // the way out removes the picture
  std::string out_;
  std::string pending_;
  size_t pending_at_ = 0;
};

}  // namespace

std::unique_ptr<Display> open_terminal_display(TerminalOutput output, std::string& error) {
  auto display = std::make_unique<TerminalDisplay>();
  if (!display->open(output, error)) return nullptr;
  return display;
}

}  // namespace host
