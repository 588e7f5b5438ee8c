#!/usr/bin/env bash
# What the terminal display costs, next to cacafire (caca-utils, slang driver), both in the
# same tmux at 80 x 25 and at 160 x 50, each run the same way: the program in a
# pseudo-terminal of pty_meter's, which passes its output on to the pane and measures the
# program's CPU time, the bytes it writes and the pictures (bursts of output) it sends.
#
#   bench/terminal/run.sh [BUILD_DIR]     BUILD_DIR defaults to build/release
#
# TERMINAL_BENCH_SECONDS sets the length of each run (default 10), TERMINAL_BENCH_ROUNDS how
# many runs of each (default 3). Reports figures and ratios; a missed target is reported,
# never an error.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
seconds="${TERMINAL_BENCH_SECONDS:-10}"
rounds="${TERMINAL_BENCH_ROUNDS:-3}"
zendok="$build/programs/zendok"
meter="$build/bench/terminal/pty_meter"

# say, need_built, need_command; spread, median, fixed, ratio, verdict
source "$root/bench/bench_figures.sh"
need_built "$zendok" "$meter"
need_command tmux
need_command cacafire caca-utils
cacafire="$(command -v cacafire)"

work="$(mktemp -d)"
# A server of its own for every run: one started on the socket of a server just stopped may
# find that one still going away, and end at once.
socket=""
runs=0
cleanup() {
  [ -z "$socket" ] || tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# measure COLUMNS ROWS NAME ENVIRONMENT... -- PROGRAM: one run in a fresh tmux server;
# prints "user system wall bytes pictures tmux_seconds", the last the CPU time of the tmux
# server over the run (it parses and redraws everything the program writes).
measure() {
  local columns="$1" rows="$2" name="$3"
  shift 3
  local environment=()
  while [ "$1" != "--" ]; do
    environment+=("$1")
    shift
  done
  shift
  local result="$work/$name-${columns}x$rows"
  runs=$((runs + 1))
  socket="zendok-terminal-bench-$$-$runs"
  local command
  command="$(printf '%q ' env "${environment[@]}" "$meter" "$seconds" "$result" "$@")"
  tmux -L "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" "$command; tmux wait-for -S measured"
  local server
  server="$(tmux -L "$socket" display-message -p '#{pid}')"
  if ! timeout $((seconds + 30)) tmux -L "$socket" wait-for measured || [ ! -s "$result" ]; then
    say "$name at ${columns}x$rows did not finish"
    exit 1
  fi
  local server_ns
  server_ns="$(cpu_ns "$server")" || server_ns=0
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  printf '%s %s\n' "$(cat "$result")" "$(awk -v n="$server_ns" 'BEGIN { print n / 1e9 }')"
}

echo "Terminal display against cacafire: $seconds s each, $rounds rounds, in tmux $(tmux -V | cut -d' ' -f2)"
echo "CPU s/s is the program's; +tmux adds the tmux server's; min / median / max over the rounds"
printf '%-8s %-24s %-22s %-22s %10s %10s\n' size program "CPU s/s" "with tmux" pictures/s bytes/s
for size in 80x25 160x50; do
  columns="${size%x*}"
  rows="${size#*x}"
  for round in $(seq "$rounds"); do
    measure "$columns" "$rows" zendok-24bit \
      ZENDOK_DISPLAY=terminal ZENDOK_TIME=12:00 COLORTERM=truecolor -- "$zendok" >>"$work/$size-24bit"
    measure "$columns" "$rows" zendok-256 \
      ZENDOK_DISPLAY=terminal ZENDOK_TIME=12:00 COLORTERM= TERM=xterm-256color -- "$zendok" >>"$work/$size-256"
    measure "$columns" "$rows" zendok-16 \
      ZENDOK_DISPLAY=terminal ZENDOK_TIME=12:00 COLORTERM= TERM=screen -- "$zendok" >>"$work/$size-16"
    measure "$columns" "$rows" cacafire CACA_DRIVER=slang TERM=screen -- "$cacafire" >>"$work/$size-cacafire"
  done
  for run in "24bit:zendok (24-bit colour)" "256:zendok (256 colours)" "16:zendok (16 colours)" "cacafire:cacafire (slang)"; do
    file="$work/$size-${run%%:*}"
    printf '%-8s %-24s %-22s %-22s %10.1f %10.0f\n' "$size" "${run#*:}" \
      "$(spread "$file" 1+2 3 | fixed 4)" \
      "$(spread "$file" 1+2+6 3 | fixed 4)" \
      "$(median "$file" 5 3)" "$(median "$file" 4 3)"
  done
  with_tmux="$(ratio "$(median "$work/$size-24bit" 1+2+6 3)" "$(median "$work/$size-cacafire" 1+2+6 3)")"
  alone="$(ratio "$(median "$work/$size-24bit" 1+2 3)" "$(median "$work/$size-cacafire" 1+2 3)")"
  bytes="$(ratio "$(median "$work/$size-24bit" 4 3)" "$(median "$work/$size-cacafire" 4 3)")"
  echo "$size: zendok (24-bit) uses ${alone}x cacafire's CPU, ${with_tmux}x with tmux (target 0.5x: $(verdict "$with_tmux" 0.5));" \
    "it writes ${bytes}x cacafire's bytes (target 1x: $(verdict "$bytes" 1))"
done
echo "pictures/s: bursts of output after at least 2 ms of silence; bytes/s: what the program wrote to its terminal"
