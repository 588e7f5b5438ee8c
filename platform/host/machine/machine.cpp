#include "host/machine/machine.hpp"

#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>

#include "host/machine/headless_display.hpp"
#include "host/machine/private/machine.hpp"
#include "host/pc/keys.hpp"
#include "host/pc/program_state.hpp"
#include "host/pc/retrace_timing.hpp"
#include "host/scan_out/scan_out.hpp"

namespace host {

namespace {

Machine* running = nullptr;
Adapter* adapter_after_run = nullptr;

TimeOfDay local_time_now() {
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  tm local{};
  localtime_r(&wall.tv_sec, &local);
  return {static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
          static_cast<uint8_t>(local.tm_sec), static_cast<uint8_t>(wall.tv_nsec / 10'000'000)};
}

// Was the Enter that started the program still down? The script says so by letting Enter go
// before it ever presses it.
bool enter_held_at_start(const Settings& settings) {
  for (const ScriptedKey& scripted : settings.keys) {
    if (scripted.event.key == keys::enter) return !scripted.event.down;
  }
  return false;
}

// Operations that change nothing the scan-out draws from; every other may.
bool leaves_adapter(OperationKind kind) {
  switch (kind) {
    case OperationKind::retrace_start:
    case OperationKind::retrace_end:
    case OperationKind::port60:
    case OperationKind::font:
    case OperationKind::key_pending:
    case OperationKind::read_key:
    case OperationKind::delay:
    case OperationKind::seed:
    case OperationKind::random:
    case OperationKind::memory:
      return true;
    default:
      return false;
  }
}

std::string format_seconds(uint64_t ns) {
  char text[32];
  snprintf(text, sizeof text, "%.3f", static_cast<double>(ns) / 1e9);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s + " s";
}

}  // namespace

namespace {

// The lines of the outputs that could not be written.
std::vector<std::string> commit_outputs(Outputs& outputs) {
  std::vector<std::string> errors;
  std::string error;
  if (outputs.recorder && !outputs.recorder->commit(error)) errors.push_back(error);
  if (outputs.trace && !outputs.trace->commit(error)) errors.push_back(error);
  return errors;
}

}  // namespace

Machine::Machine(const RunOptions& options, Outputs& outputs)
    : options_(options),
      outputs_(outputs),
      headless_(options.display != nullptr ? nullptr : open_headless_display()),
      display_(options.display != nullptr ? options.display : headless_.get()),
      live_(display_->live()),
      limited_(display_->timing().keeps_limit),
      work_takes_time_(live_ && display_->timing().work_takes_time),
      wait_granularity_(live_ ? display_->timing().wait_granularity : WallClock::duration::zero()),
      wall_start_(WallClock::now()),
      resumed_wall_(wall_start_),
      start_time_(options.settings.time ? *options.settings.time : local_time_now()) {
  keyboard.reset(enter_held_at_start(options.settings));
  // A display that is handed pictures needs them numbered, live or not.
  if (outputs_.recorder || live_ || (display_ != nullptr && display_->wants_rgb())) watch_ = std::make_unique<PictureWatch>();
}

const PictureWatch& Machine::watch() const {
  // What a headless display is handed: it never looks.
  static const PictureWatch none;
  return watch_ ? *watch_ : none;
}

void Machine::start() {
  wall_start_ = WallClock::now();
  display_->begin(wall_start_);
  resumed_wall_ = WallClock::now();
}

Machine& machine() { return *running; }

uint64_t Machine::wall_elapsed() const {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(WallClock::now() - wall_start_).count());
}

void Machine::catch_up() {
  if (!work_takes_time_) return;
  const auto worked = std::chrono::duration_cast<std::chrono::nanoseconds>(WallClock::now() - resumed_wall_);
  advance_to(std::max(now_, resumed_now_ + static_cast<uint64_t>(worked.count())));
}

bool Machine::held_by_pause() const { return keyboard.paused() && !ending_; }

void Machine::advance_to(uint64_t t) {
  const std::vector<ScriptedKey>& script = options_.settings.keys;
  for (;;) {
    if (close_requested_) stop(255, lost_message_);
    // Paused, the program stays in the keyboard BIOS whatever it waits for, while the
    // retraces and the time of day go on.
    const uint64_t until = held_by_pause() ? UINT64_MAX : t;
    uint64_t key_time = UINT64_MAX;  // the next key event: a scripted key or a byte of the keyboard's
    if (next_scripted_ < script.size()) key_time = std::max(now_, script[next_scripted_].time_ns);
    if (std::optional<uint64_t> byte_time = keyboard.next_byte_time()) key_time = std::min(key_time, std::max(now_, *byte_time));
    const uint64_t next = std::min({until, key_time, retrace_start_ns(retraces_ + 1)});

    if (limited_ && next > options_.settings.limit_ns) {
      now_ = options_.settings.limit_ns;
      message = "ZENDOK_LIMIT: stopped after " + format_seconds(options_.settings.limit_ns) + " of intro time";
      stop(124, message);
    }
    if (live_) {
      const WallClock::time_point due = wall_start_ + std::chrono::nanoseconds(wall_due(next, until, key_time));
      if (before(due)) {
        display_->wait_until(due, *this);
        continue;  // input may have come in: look again
      }
    }

    now_ = next;
    while (next_scripted_ < script.size() && script[next_scripted_].time_ns <= now_) {
      keyboard.key(script[next_scripted_].event, now_);
      ++next_scripted_;
    }
    keyboard.deliver_until(now_);
    if (now_ == retrace_start_ns(retraces_ + 1)) retrace_begins();
    if (now_ >= t && !held_by_pause()) {
      if (live_) {
        resumed_wall_ = WallClock::now();
        resumed_now_ = now_;
      }
      return;
    }
  }
}

uint64_t Machine::wall_due(uint64_t next, uint64_t t, uint64_t key_time) const {
  // The first retrace that may show a new picture: the next one, after the program changed
  // the adapter or while the display lacks the picture; else the next turn of the cursor or
  // of blinking cells.
  uint64_t shows = retrace_start_ns(retraces_ + 1);
  if (!adapter_touched_ && display_->holds(watch().number())) {
    const uint64_t turns = watch().steady_until(adapter, retraces_);
    shows = turns == UINT64_MAX ? UINT64_MAX : retrace_start_ns(std::max(retraces_ + 1, turns));
  }
  // What can be seen or felt is met at its own time.
  if (next == key_time || next == shows) return next;
  // Until then nothing changes on screen: retraces go by unseen, and the program may go on
  // a little early. Held by a pause (t unbounded) the program waits for nothing: the retraces
  // go by a run_ahead_ns step at a time, each step's at its start on the wall.
  const uint64_t ahead = t == UINT64_MAX ? next / run_ahead_ns * run_ahead_ns : t > run_ahead_ns ? t - run_ahead_ns : 0;
  return std::min({key_time, shows, ahead});
}

void Machine::keep_pace() {
  if (!live_) return;
  for (;;) {
    if (close_requested_) stop(255, lost_message_);
    const WallClock::time_point due = wall_start_ + std::chrono::nanoseconds(now_);
    if (!before(due)) break;
    display_->wait_until(due, *this);
  }
  advance_to(now_);  // keys that came in meanwhile
}

void Machine::idle() {
  uint64_t next = retrace_start_ns(retraces_ + 1);
  if (in_retrace(now_)) next = std::min(next, retrace_end_ns(retraces_));
  const std::vector<ScriptedKey>& script = options_.settings.keys;
  if (next_scripted_ < script.size()) next = std::min(next, std::max(now_, script[next_scripted_].time_ns));
  if (std::optional<uint64_t> byte_time = keyboard.next_byte_time()) next = std::min(next, std::max(now_, *byte_time));
  if (next == now_ && !live_) next = now_ + 1;
  advance_to(next);
  keep_pace();
}

void Machine::retrace_begins() {
  ++retraces_;
  // Only those that take pictures need them numbered; headless runs without a capture skip it.
  const uint64_t picture = watch_ ? watch_->picture(adapter, retraces_) : retraces_;
  adapter_touched_ = false;
  if (outputs_.recorder) outputs_.recorder->record(adapter, retraces_, watch_->indexed_number());
  if (options_.on_retrace) options_.on_retrace(adapter, retraces_);
  // A live display that fell behind shows only the latest of the pictures it owes.
  bool late = live_ && retrace_start_ns(retraces_ + 1) <= wall_elapsed();
  if (!late) show(picture);
  display_->poll(*this);
  if (close_requested_) stop(255, lost_message_);
}

void Machine::show(uint64_t picture) {
  if (display_->wants_rgb()) {
    // rgb_ holds an earlier picture: only the bands of rows changed since are scanned out
    // again (the fire's flames and its logo, not the still rows between).
    if (rgb_picture_ != picture) {
      const PictureBands bands = watch().bands_changed_since(rgb_picture_);
      for (int i = 0; i < bands.count; ++i) scan_out(adapter, retraces_, rgb_, bands.band[i]);
    }
    rgb_picture_ = picture;
    display_->show(adapter, &rgb_, retraces_, watch());
  } else {
    display_->show(adapter, nullptr, retraces_, watch());
  }
}

void Machine::record_last_screen() {
  if (!outputs_.recorder || stopped_) return;
  const uint64_t first = retraces_ + 1;
  for (uint64_t retrace = first; retrace_start_ns(retrace) - retrace_start_ns(first) < last_screen_held_ns; ++retrace) {
    watch_->picture(adapter, retrace);
    outputs_.recorder->record(adapter, retrace, watch_->indexed_number());
  }
}

void Machine::show_last_screen() {
  if (stopped_ || close_requested_ || !live_ || !display_->keeps_last_screen()) return;
  holding_ = true;
  while (!hold_ended_ && !close_requested_) {
    // The next retrace that may show something new: the next one while the display lacks
    // the picture, else the next turn of the cursor or of blinking cells, if any.
    uint64_t next = retraces_ + 1;
    if (display_->holds(watch().number())) next = std::max(next, watch().steady_until(adapter, retraces_));
    // Input wakes the wait; without it, a look once a second at most.
    WallClock::time_point due = WallClock::now() + std::chrono::seconds(1);
    if (next != UINT64_MAX) due = std::min(due, wall_start_ + std::chrono::nanoseconds(retrace_start_ns(next)));
    if (before(due)) {
      display_->wait_until(due, *this);
      continue;
    }
    if (next == UINT64_MAX) continue;
    retraces_ = next;
    now_ = retrace_start_ns(next);
    show(watch_->picture(adapter, retraces_));
    display_->poll(*this);
  }
}

bool Machine::repeats_last(OperationKind kind, int64_t first_argument) const {
  return last_kind_ == kind && last_first_argument_ == first_argument;
}

TimeOfDay Machine::time_of_day() const {
  uint64_t start_hundredths = ((start_time_.hour * 60ull + start_time_.minute) * 60 + start_time_.second) * 100 +
                              start_time_.hundredths;
  uint64_t hundredths = (start_hundredths + now_ / 10'000'000) % (24ull * 3600 * 100);
  return {static_cast<uint8_t>(hundredths / 360000), static_cast<uint8_t>(hundredths / 6000 % 60),
          static_cast<uint8_t>(hundredths / 100 % 60), static_cast<uint8_t>(hundredths % 100)};
}

void Machine::record(OperationKind kind, std::initializer_list<int64_t> arguments, std::string_view text) {
  last_kind_ = kind;
  last_first_argument_ = arguments.size() > 0 ? *arguments.begin() : 0;
  adapter_touched_ = adapter_touched_ || !leaves_adapter(kind);
  if (!observed()) return;
  Operation operation{retraces_, now_, kind, std::vector<int64_t>(arguments), std::string(text)};
  if (outputs_.trace) outputs_.trace->write(operation);
  if (options_.on_operation) options_.on_operation(operation);
}

void Machine::stop(int exit_code, std::string stop_message) {
  stopped_ = true;
  end(exit_code, std::move(stop_message));
}

void Machine::end(int exit_code, std::string end_message) {
  if (!end_message.empty()) message = std::move(end_message);
  ending_ = true;  // a pause holds the program no longer
  // A program that ran ahead ends at its time on the wall: its last picture stays that long.
  if (!close_requested_) keep_pace();
  record(OperationKind::exit, {exit_code});
  throw ProgramEnd{exit_code};
}

void Machine::key(KeyEvent event) {
  // After the program's end, a key going down ends the showing of its last screen, also one
  // that comes while the end is still paced, before that showing begins.
  if (holding_ || ending_) hold_ended_ = hold_ended_ || event.down;
  if (holding_) return;
  uint64_t at = live_ ? std::max(now_, wall_elapsed()) : now_;
  keyboard.key(event, at, KeySource::person);
}

void Machine::lost(const std::string& why) {
  if (!close_requested_) lost_message_ = why;
  close_requested_ = true;
}

void Machine::release_all() {
  if (holding_) return;
  uint64_t at = live_ ? std::max(now_, wall_elapsed()) : now_;
  keyboard.release_all(at);
}

const Adapter& last_adapter() {
  static const Adapter fresh;
  if (running != nullptr) return running->adapter;
  return adapter_after_run != nullptr ? *adapter_after_run : fresh;
}

RunResult run_program(const std::function<void()>& main_routine, const RunOptions& options) {
  Outputs none;
  return run_program(main_routine, options, none);
}

RunResult run_program(const std::function<void()>& main_routine, const RunOptions& options, Outputs& outputs) {
  RunResult result;
  auto machine_in_use = std::make_unique<Machine>(options, outputs);
  Machine& m = *machine_in_use;
  running = &m;

  clear_program_state();
  if (options.before_start) options.before_start(m.adapter);
  start_console(m);
  m.start();
  try {
    main_routine();
    m.end(0);  // a main routine that returns ends like exit_program(0)
  } catch (const ProgramEnd& end) {
    result.exit_code = end.exit_code;
  }
  result.message = m.message;
  result.retraces = m.retraces();
  result.time_ns = m.now();
  result.dos_output = m.dos_output;

  // The screen the program left goes on showing after it ends. A lost output is told
  // whatever else ended the run.
  m.record_last_screen();
  result.output_errors = commit_outputs(outputs);
  if (!result.output_errors.empty()) result.exit_code = 2;
  m.show_last_screen();
  m.display().finish(m.adapter, result.exit_code);

  static Adapter kept;
  kept = m.adapter;
  adapter_after_run = &kept;
  running = nullptr;
  return result;
}

}  // namespace host
