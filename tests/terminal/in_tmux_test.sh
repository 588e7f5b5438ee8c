#!/usr/bin/env bash
# The programs on the terminal display inside a real terminal: a tmux server of our own,
# 80 x 25, on a socket no one else uses. Each case starts the program in a pane through a
# small script that notes the terminal modes before and after and the exit code, then
# looks at the pane with capture-pane and at tmux's alternate-screen and cursor flags, and
# at what the run left in its folder (its capture and trace whole, or nothing new).
#
#   in_tmux_test.sh CASE LUMORA ZENDOK
#
# CASE is credits, key, ctrl-c, zendok-ctrl-c, zendok-sigint (SIGINT is the terminal's
# Ctrl-Break), resize, too-small (the message in full), hangup-ignored (the pane closed
# while SIGHUP is ignored), or sigNAME for a signal that ends the process (sigterm,
# sigsegv, sigrtmin, ...).
set -uo pipefail

case_name="$1"
lumora="$2"
zendok="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../support/run_outputs.sh"

socket="zendok-terminal-$case_name-$$-$RANDOM"
work="$(mktemp -d)"
out="$work/out"
mkdir "$out"
echo "kept" > "$out/earlier.txt"
before="$work/before"
listing "$out" > "$before"
outputs=("ZENDOK_CAPTURE=$out/run.gif" "ZENDOK_TRACE=$out/run.trace")
tmx() { timeout 10 tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 3' INT TERM HUP

source "$(dirname "${BASH_SOURCE[0]}")/../support/case_checks.sh"

# Starts PROGRAM in the pane with the given environment (NAME=VALUE words), every signal
# at its default action (or as signal_options say).
signal_options=(--default-signal)
start() {
  local program="$1"
  shift
  {
    echo 'ulimit -c 0'
    [ "${signal_options[*]}" = "--default-signal" ] || echo "trap '' HUP"
    echo "stty -a > '$work/stty.before'"
    printf 'env'
    printf " %q" "${signal_options[@]}" "$@" ZENDOK_DISPLAY=terminal "$program"
    echo
    echo "echo \$? > '$work/code'"
    echo "stty -a > '$work/stty.after'"
    echo "echo PROMPT"
    echo "tmux wait-for -S ended"
    echo "exec sleep 120"
  } > "$work/run.sh"
  tmux -L "$socket" -f /dev/null new-session -d -s main -x 80 -y 25 "sh '$work/run.sh'" || {
    echo "FAIL: tmux cannot start" >&2
    exit 1
  }
}

# Waits until the program has ended (at most SECONDS).
wait_end() {
  if ! timeout "$1" tmux -L "$socket" wait-for ended; then
    fail "the program did not end within $1 s"
    exit 1
  fi
}

flags() { tmx display-message -p '#{alternate_on} #{cursor_flag}'; }
flags_are() { [ "$(flags)" = "$1" ]; }

# Waits until the pane shows TEXT (at most SECONDS).
wait_for_text() {
  local text="$1" seconds="$2" i
  for ((i = 0; i < seconds * 10; ++i)); do
    tmx capture-pane -p | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "the pane never showed \"$text\""
  tmx capture-pane -p >&2
  return 1
}

# The program running in the pane: the pane shell's child.
program_pid() {
  local shell
  shell="$(tmx display-message -p '#{pane_pid}')"
  ps -o pid= --ppid "$shell" | tr -d ' ' | head -n 1
}


# Running: the alternate screen is on and the cursor hidden (or, with an argument of 1,
# shown where the program shows it).
expect_taken_over() {
  local expected="1 ${1:-0}"
  eventually 10 flags_are "$expected" ||
    fail "while running, alternate screen and cursor flags are \"$(flags)\", not \"$expected\""
}

# True once the capture and the trace are being written.
half_written() { compgen -G "$out/run.gif.partial-*" >/dev/null && compgen -G "$out/run.trace.partial-*" >/dev/null; }

# A row of capture-pane -e as its cells, "character foreground background" apart by "|",
# with the colours the SGR codes (carried over from the rows before) give each cell. A blank
# has no foreground to see, so none is shown for it; blanks at the end of a row are left off.
cells() {
  LC_ALL=C awk '
    function sgr(text,   parts, count, k, v, colour) {
      count = split(text, parts, ";")
      if (count == 0) { fg = "d"; bg = "d"; return }
      for (k = 1; k <= count; ++k) {
        v = parts[k] + 0
        if (v == 38 || v == 48) {
          if (parts[k + 1] == 2) { colour = parts[k + 2] "," parts[k + 3] "," parts[k + 4]; k += 4 }
          else { colour = "i" parts[k + 2]; k += 2 }
          if (v == 38) fg = colour; else bg = colour
        } else if (v == 0) { fg = "d"; bg = "d" }
        else if (v == 39) fg = "d"
        else if (v == 49) bg = "d"
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = "b" v
        else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = "b" v
      }
    }
    BEGIN { fg = "d"; bg = "d"; for (i = 128; i < 192; ++i) continuation = continuation sprintf("%c", i) }
    {
      n = 0; i = 1; L = length($0)
      while (i <= L) {
        c = substr($0, i, 1)
        if (c == "\033" && substr($0, i + 1, 1) == "[") {
          j = i + 2
          while (j <= L && substr($0, j, 1) ~ /[0-9;:]/) ++j
          if (substr($0, j, 1) == "m") sgr(substr($0, i + 2, j - i - 2))
          i = j + 1
          continue
        }
        ch = c; ++i
        while (i <= L && index(continuation, substr($0, i, 1)) > 0) { ch = ch substr($0, i, 1); ++i }
        ++n
        blank[n] = ch == " "
        cell[n] = (blank[n] ? " -" : ch " " fg) " " bg
      }
      while (n > 0 && blank[n]) --n
      row = ""
      for (k = 1; k <= n; ++k) row = row (k > 1 ? "|" : "") cell[k]
      print row
    }'
}

# Ended: modes, screen and cursor as they were, and the exit code.
expect_restored() {
  local code="$1" f
  [ "$(cat "$work/code" 2>/dev/null)" = "$code" ] || fail "exit code $(cat "$work/code" 2>/dev/null), not $code"
  if ! diff "$work/stty.before" "$work/stty.after" >&2; then fail "terminal modes differ after the program"; fi
  f="$(flags)"
  [ "$f" = "0 1" ] || fail "after the program, alternate screen and cursor flags are \"$f\", not \"0 1\""
  tmx capture-pane -p | grep -qx PROMPT || fail "the shell's line does not follow"
}

lumora_credit_1='tHIS bE dONE fOR kESTROVAN oF zENDOK!'
lumora_credit_2='tRUMEL - %zENDOK%rUK!%'
blue=$'\e[38;2;0;0;170m'
# Black and white go out as their 256-colour entries, the same in every terminal.
white=$'\e[38;5;231m'
grey=$'\e[38;2;170;170;170m'
on_black=$'\e[48;5;16m'
half_block=$'\xe2\x96\x80'
lower_half_block=$'\xe2\x96\x84'
full_block=$'\xe2\x96\x88'

case "$case_name" in
  credits)
    # lumora ended by a scripted key: its credits stay on the normal screen as text, in
    # 24-bit colour, exactly as the text page showed them, and the prompt follows.
    start "$lumora" COLORTERM=truecolor ZENDOK_KEYS=1s:space "ZENDOK_CAPTURE=$out/last.png" "ZENDOK_TRACE=$out/run.trace"
    wait_for_text "$lumora_credit_1" 20
    expect_taken_over 1  # the credits show the cursor after the second line
    tmx capture-pane -e -p > "$work/shown"
    wait_end 10
    expect_restored 0
    # tmux takes an APC sequence, as the kitty graphics query is, for the pane's title: none
    # goes to tmux unwrapped.
    title="$(tmx display -p -t main '#{pane_title}')"
    [[ "$title" != *Gi=* ]] || fail "the pane's title set to \"$title\""
    tmx capture-pane -e -p > "$work/printed"
    # tmux writes the colours a row starts in at its first change only, foreground first.
    head -n 1 "$work/printed" | grep -qxF "$blue$on_black$lumora_credit_1" || fail "first credit line not blue on black"
    expected_2="tRUMEL ${white}- ${grey}%${white}zENDOK${grey}%${white}rUK!${grey}%"
    sed -n 2p "$work/printed" | grep -qxF "$expected_2" || fail "second credit line not in its colours"
    tmx capture-pane -p | head -n 2 | diff <(printf '%s\n' "$lumora_credit_1" "$lumora_credit_2") - >&2 ||
      fail "the credits are not there as plain text"
    # Every row the program printed is the row the text page showed, each cell in its colours.
    # (Cell by cell: how the codes fall, and the unseen foreground of a blank, may differ with
    # the pictures a busy terminal skipped.)
    rows="$(grep -n -m1 PROMPT "$work/printed" | cut -d: -f1)"
    if [ -z "$rows" ] || [ "$rows" -lt 3 ]; then
      fail "no last screen before the prompt"
    else
      diff <(head -n $((rows - 1)) "$work/shown" | cells) <(head -n $((rows - 1)) "$work/printed" | cells) >&2 ||
        fail "the printed last screen differs from the text page shown"
    fi
    expect_left "$out" "$before" last.png run.trace
    ;;
  key)
    # zendok ended by a real key typed into the terminal: tmux reports no releases, so the
    # release the fire waits for is made up shortly after the press.
    start "$zendok" COLORTERM=truecolor "${outputs[@]}"
    expect_taken_over
    wait_for_text "$half_block" 10
    tmx send-keys space
    wait_end 10
    expect_restored 0
    tmx capture-pane -p | grep -qF 'zendok intro by vortalis of zendok' || fail "no credits after the fire"
    expect_left "$out" "$before" run.gif run.trace
    ;;
  ctrl-c)
    # Ctrl-C is the terminal's Ctrl-Break: "^C" at the next console output, exit code 255.
    start "$lumora" COLORTERM=truecolor "${outputs[@]}"
    expect_taken_over
    wait_for_text '/______/' 10  # the picture is up
    tmx send-keys C-c
    wait_end 15
    expect_restored 255
    tmx capture-pane -p | grep -qxF '^C' || fail "no ^C line"
    expect_left "$out" "$before" run.gif run.trace
    ;;
  zendok-ctrl-c | zendok-sigint)
    # Ctrl-C, typed or as SIGINT, in the fire: Ctrl is held a while before the Break, so the
    # fire sees a key go down and stops, and the Break is acted on after the first credit
    # line: "^C" and exit code 255, as on a PC.
    start "$zendok" COLORTERM=truecolor "ZENDOK_TRACE=$work/trace"
    expect_taken_over
    wait_for_text "$half_block" 10
    if [ "$case_name" = zendok-ctrl-c ]; then
      tmx send-keys C-c
    else
      pid="$(program_pid)"
      [ -n "$pid" ] || { fail "no program running"; exit 1; }
      kill -s INT "$pid"
    fi
    wait_end 10
    expect_restored 255
    tmx capture-pane -p | head -n 2 | diff <(printf '%s\n' '                  ... zendok intro by vortalis of zendok ...' '^C') - >&2 ||
      fail "not the first credit line and ^C"
    # In the trace: the frame loop's look at the port after a picture finds Ctrl's make code
    # (29), and the break comes within a second of intro time after that.
    awk '$3 == "port60" && previous == "graphics_copy" && $4 < 128 { print $2, $4; exit } { previous = $3 }' \
      "$work/trace" > "$work/port"
    [ "$(cut -d' ' -f2 "$work/port")" = 29 ] || fail "the frame loop ended on port value \"$(cut -d' ' -f2 "$work/port")\", not Ctrl (29)"
    ctrl_at="$(head -n 1 "$work/port" | cut -d' ' -f1)"
    break_at="$(awk '$3 == "break" { print $2 }' "$work/trace")"
    [ -n "$break_at" ] && [ -n "$ctrl_at" ] && [ $((break_at - ctrl_at)) -lt 1000000 ] ||
      fail "break at ${break_at:-none} µs, Ctrl seen at ${ctrl_at:-none} µs"
    ;;
  hangup-ignored)
    # The pane closed while SIGHUP is ignored (nohup): the terminal's end of input ends the
    # run as closing a window does, and its outputs are whole. A second session keeps the
    # server, and so the wait for the end, alive.
    signal_options=(--default-signal --ignore-signal=HUP)
    start "$zendok" COLORTERM=truecolor "${outputs[@]}"
    expect_taken_over
    wait_for_text "$half_block" 10
    eventually 10 half_written || fail "the outputs never started"
    tmx new-session -d -s keeper "sleep 120"
    tmx kill-session -t main
    wait_end 15
    [ "$(cat "$work/code" 2>/dev/null)" = 255 ] || fail "exit code $(cat "$work/code" 2>/dev/null), not 255"
    expect_left "$out" "$before" run.gif run.trace
    ;;
  sig*)
    # Ended from outside (or as by a crash): the terminal is still given back, the
    # temporaries are gone, and the status is the signal's.
    signal="${case_name#sig}"
    signal="${signal^^}"
    start "$zendok" COLORTERM=truecolor "${outputs[@]}"
    expect_taken_over
    wait_for_text "$half_block" 10
    eventually 10 half_written || fail "the outputs never started"
    pid="$(program_pid)"
    [ -n "$pid" ] || { fail "no program running"; exit 1; }
    kill -s "$signal" "$pid"
    wait_end 10
    expect_restored $((128 + $(kill -l "$signal")))
    expect_left "$out" "$before"
    ;;
  resize)
    # SIGWINCH: the picture is drawn again to fit; too small a terminal gets a message.
    start "$zendok" COLORTERM=truecolor
    expect_taken_over
    wait_for_text "$half_block" 10
    # Widths of the rows shown, colour codes taken out; a block counts one column.
    # Scaled by two, every cell is one block in its background colour, so -e is needed.
    widths() {
      tmx capture-pane -e -p | sed "s/\x1b\[[0-9;]*m//g; s/$half_block/X/g; s/$lower_half_block/X/g; s/$full_block/X/g" |
        awk '{ print length($0) }'
    }
    widest() { widths | sort -n | tail -n 1; }
    [ "$(widest)" -le 80 ] || fail "wider than the terminal before the resize"
    tmx resize-window -x 160 -y 50
    wide() { [ "$(widest)" -gt 120 ]; }
    eventually 10 wide || fail "not drawn to the new width of 160 columns"
    [ "$(tmx capture-pane -p | wc -l)" -eq 50 ] || fail "the pane is not 50 rows"
    [ "$(widths | sed -n 50p)" -gt 120 ] || fail "the fire does not reach the new bottom row"
    tmx resize-window -x 30 -y 10
    wait_for_text 'intro needs 40 x 12' 5
    tmx resize-window -x 80 -y 25
    message_gone() { ! tmx capture-pane -p | grep -qF 'intro needs'; }
    eventually 10 message_gone || fail "the message stays after growing back"
    tmx send-keys space
    wait_end 10
    expect_restored 0
    ;;
  too-small)
    # Too small a terminal is told so in full, with its size: at 30 x 10 on two lines; at
    # 10 x 2, where even wrapped it cannot be had whole, again on the normal screen once the
    # terminal is given back.
    too_small='this terminal is 30 x 10; the intro needs 40 x 12'
    start "$zendok" COLORTERM=truecolor
    expect_taken_over
    wait_for_text "$half_block" 10
    tmx resize-window -x 30 -y 10
    pane_words() { tmx capture-pane -p | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
    shown_whole() { [ "$(pane_words)" = "$too_small" ]; }
    eventually 10 shown_whole || fail "at 30 x 10 the pane says \"$(pane_words)\", not \"$too_small\""
    tmx capture-pane -p | grep -qxF 'this terminal is 30 x 10; the' || fail "the first line is not centred"
    tmx resize-window -x 10 -y 2
    narrow() { tmx capture-pane -p | grep -qx ' *this *'; }
    eventually 10 narrow || fail "at 10 x 2 the pane says \"$(pane_words)\""

    tmx send-keys space
    wait_end 10
    # Given back at its new size.
    tmx resize-window -x 80 -y 25
    sed -i 's/rows 2; columns 10;/rows 25; columns 80;/' "$work/stty.after"
    expect_restored 0
    tmx capture-pane -p -J -S - | grep -qxF 'this terminal is 10 x 2; the intro needs 40 x 12' ||
      fail "not said on the normal screen after the run"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

finish_case
