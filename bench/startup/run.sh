#!/usr/bin/env bash
# What a run costs before it shows anything, each beside its floor or peer in the same run:
#   - start-up to exit of a headless run of one retrace (ZENDOK_LIMIT=1f), beside a C
#     program that links libc alone and does nothing: the three run in turn, round after
#     round (paired_runs), so that each zendok and lumora run is divided by the empty
#     program's run beside it, under the same load; the median of those ratios;
#   - the peak resident memory of zendok on the terminal display in an 80 x 25 tmux, beside
#     cacafire's in the same tmux.
# Reports figures and ratios; a missed target is reported, never an error.
#
#   bench/startup/run.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
rounds="${2:-3}"
# say, need_built, need_command; spread, median, fixed, ratio, verdict
source "$root/bench/bench_figures.sh"
empty="$build/bench/startup/empty_program"
paired="$build/bench/startup/paired_runs"
need_built "$build/programs/zendok" "$build/programs/lumora" "$empty" "$paired"
need_command tmux
need_command cacafire caca-utils
cacafire="$(command -v cacafire)"

work="$(mktemp -d)"
# A server of its own for every run: one started on the socket of a server just stopped may
# find that one still going away, and end at once.
socket=""
cleanup() {
  [ -z "$socket" ] || tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

for round in $(seq "$rounds"); do
  # 30 rounds to warm the caches up, then 300 measured: one line each, nanoseconds of the
  # empty program, zendok and lumora, run one after the other.
  ZENDOK_DISPLAY=headless ZENDOK_LIMIT=1f "$paired" 30 "$empty" "$build/programs/zendok" "$build/programs/lumora" \
    >/dev/null || { say "a start-up run failed"; exit 1; }
  ZENDOK_DISPLAY=headless ZENDOK_LIMIT=1f "$paired" 300 "$empty" "$build/programs/zendok" "$build/programs/lumora" \
    >"$work/round" || { say "a start-up run failed"; exit 1; }
  median "$work/round" 1 | awk '{ print $1 / 1e6 }' >>"$work/empty"
  median "$work/round" 2 | awk '{ print $1 / 1e6 }' >>"$work/zendok"
  median "$work/round" 3 | awk '{ print $1 / 1e6 }' >>"$work/lumora"
  median "$work/round" 2 1 >>"$work/zendok_ratio"
  median "$work/round" 3 1 >>"$work/lumora_ratio"

  for name in zendok cacafire; do
    if [ "$name" = zendok ]; then
      command="env ZENDOK_DISPLAY=terminal ZENDOK_TIME=12:00 COLORTERM=truecolor $(printf %q "$build/programs/zendok")"
    else
      command="env CACA_DRIVER=slang TERM=screen $(printf %q "$cacafire")"
    fi
    socket="zendok-startup-bench-$$-$round-$name"
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "$command"
    pid="$(tmux -L "$socket" list-panes -F '#{pane_pid}' 2>/dev/null)" || true
    [ -n "$pid" ] || { say "$name did not start in tmux"; exit 1; }
    # env replaces itself with the program; three seconds in, the fire is burning.
    sleep 3
    [ -r "/proc/$pid/status" ] || { say "$name ended before it was measured"; exit 1; }
    awk '/^VmHWM/ { print $2 / 1024 }' "/proc/$pid/status" >>"$work/rss_$name"
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  done
  paste "$work/rss_zendok" "$work/rss_cacafire" | tail -n 1 | awk '{ print $1 / $2 }' >>"$work/rss_ratio"
done

echo "Start-up and memory, $rounds rounds (min / median / max)"
printf '%-56s %-22s %s\n' measurement figure "floor or peer"
printf '%-56s %-22s %s\n' "headless zendok, ZENDOK_LIMIT=1f, start to exit (ms)" "$(spread "$work/zendok" | fixed 3)" \
  "empty libc program: $(spread "$work/empty" | fixed 3)"
printf '%-56s %-22s %s\n' "headless lumora, ZENDOK_LIMIT=1f, start to exit (ms)" "$(spread "$work/lumora" | fixed 3)" ""
printf '%-56s %-22s %s\n' "zendok in an 80 x 25 terminal, peak resident (MB)" "$(spread "$work/rss_zendok" | fixed 3)" \
  "cacafire: $(spread "$work/rss_cacafire" | fixed 3)"
zendok_ratio="$(median "$work/zendok_ratio" | fixed 3)"
rss_ratio="$(median "$work/rss_ratio" | fixed 3)"
echo "median ratios: zendok start-up ${zendok_ratio}x the empty program (target 2x: $(verdict "$zendok_ratio" 2)," \
  "lumora $(median "$work/lumora_ratio" | fixed 3)x); terminal memory ${rss_ratio}x cacafire's" \
  "(target 1x: $(verdict "$rss_ratio" 1))"
