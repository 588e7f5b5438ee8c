#!/usr/bin/env bash
# What the terminal display costs, next to cacafire (caca-utils, slang driver), both in the
# same tmux at 80 x 25 and at 160 x 50, each run the same way: the program in a
# pseudo-terminal of pty_meter's, which passes its output on to the pane and measures the
# program's CPU time, the bytes it writes and the pictures (bursts of output) it sends.
#
#   tools/terminal_bench/run.sh [BUILD_DIR]     BUILD_DIR defaults to build/release
#
# TERMINAL_BENCH_SECONDS sets the length of each run (default 10).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
seconds="${TERMINAL_BENCH_SECONDS:-10}"
zendok="$build/programs/zendok"
meter="$build/tools/terminal_bench/pty_meter"

say() { printf 'terminal_bench: %s\n' "$*" >&2; }
for needed in "$zendok" "$meter"; do
  [ -x "$needed" ] || { say "$needed is missing: build the release preset first"; exit 2; }
done
command -v tmux >/dev/null || { say "tmux is missing"; exit 2; }
cacafire="$(command -v cacafire)" || { say "cacafire is missing (Debian package caca-utils)"; exit 2; }

socket="zendok-terminal-bench-$$"
work="$(mktemp -d)"
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# measure COLUMNS ROWS NAME ENVIRONMENT... -- PROGRAM: one run in a fresh tmux server;
# prints "user system wall bytes pictures".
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
  local command
  command="$(printf '%q ' env "${environment[@]}" "$meter" "$seconds" "$result" "$@")"
  tmux -L "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" "$command; tmux wait-for -S measured"
  if ! timeout $((seconds + 30)) tmux -L "$socket" wait-for measured || [ ! -s "$result" ]; then
    say "$name at ${columns}x$rows did not finish"
    exit 1
  fi
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  cat "$result"
}

row() {
  # size name user system wall bytes pictures
  awk -v size="$1" -v name="$2" -v u="$3" -v s="$4" -v w="$5" -v b="$6" -v p="$7" 'BEGIN {
    printf "%-8s %-24s %10.4f %12.1f %12.0f\n", size, name, (u + s) / w, p / w, b / w }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

echo "Terminal display against cacafire: $seconds s each, in tmux $(tmux -V | cut -d' ' -f2)"
printf '%-8s %-24s %10s %12s %12s\n' size program "CPU s/s" pictures/s bytes/s
status=0
for size in 80x25 160x50; do
  columns="${size%x*}"
  rows="${size#*x}"
  read -r zu zs zw zb zp < <(measure "$columns" "$rows" zendok-24bit \
    ZENDOK_DISPLAY=terminal ZENDOK_TIME=12:00 COLORTERM=truecolor -- "$zendok")
  read -r pu ps pw pb pp < <(measure "$columns" "$rows" zendok-256 \
    ZENDOK_DISPLAY=terminal ZENDOK_TIME=12:00 COLORTERM= TERM=xterm-256color -- "$zendok")
  read -r qu qs qw qb qp < <(measure "$columns" "$rows" zendok-16 \
    ZENDOK_DISPLAY=terminal ZENDOK_TIME=12:00 COLORTERM= TERM=screen -- "$zendok")
  read -r cu cs cw cb cp < <(measure "$columns" "$rows" cacafire CACA_DRIVER=slang TERM=screen -- "$cacafire")
  row "$size" "zendok (24-bit colour)" "$zu" "$zs" "$zw" "$zb" "$zp"
  row "$size" "zendok (256 colours)" "$pu" "$ps" "$pw" "$pb" "$pp"
  row "$size" "zendok (16 colours)" "$qu" "$qs" "$qw" "$qb" "$qp"
  row "$size" "cacafire (slang)" "$cu" "$cs" "$cw" "$cb" "$cp"
  times="$(ratio "$(awk -v u="$cu" -v s="$cs" -v w="$cw" 'BEGIN { print (u + s) / w }')" \
    "$(awk -v u="$zu" -v s="$zs" -v w="$zw" 'BEGIN { print (u + s) / w }')")"
  verdict="met"
  awk -v t="$times" 'BEGIN { exit !(t >= 5) }' || { verdict="MISSED"; status=1; }
  printf '%-8s cacafire uses %sx the CPU of zendok (24-bit); target 5x: %s\n' "$size" "$times" "$verdict"
done
echo "pictures/s: bursts of output after at least 2 ms of silence; bytes/s: what the program wrote to its terminal"
exit "$status"
