#!/usr/bin/env bash
# Plays zendok for 10 s in the window on a private Xvfb and reports the CPU time the
# program used per second of wall time (user + system, from /proc/PID/stat).
#
#   tools/window_bench/run.sh [PROGRAM] [SECONDS]
#
# PROGRAM defaults to build/release/programs/zendok. Xvfb, openbox and the program are
# stopped on every way out.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
program="${1:-$root/build/release/programs/zendok}"
seconds="${2:-10}"
[ -x "$program" ] || { echo "window_bench: no program at $program (build it first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "window_bench: Xvfb is not installed" >&2; exit 2; }

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor we hand it.
exec {number_fd}>"$work/display"
Xvfb -displayfd "$number_fd" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
exec {number_fd}>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "window_bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# A window manager, as on a desktop; the window is opened only once it manages the screen
# (a window mapped while it is still starting may never be shown).
if command -v openbox >/dev/null && command -v xprop >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
fi

ticks="$(getconf CLK_TCK)"
# A key at the end of the run ends the fire, and the program exits right after.
env -u WAYLAND_DISPLAY ZENDOK_DISPLAY=window ZENDOK_KEYS="${seconds}s:space" "$program" &
pid=$!
pids+=("$pid")
start="$(date +%s.%N)"
cpu=0
# utime and stime are fields 14 and 15 (the command name in field 2 has no blanks here);
# sampled until the program has ended.
deadline=$(( $(date +%s) + seconds + 30 ))
while [ -r "/proc/$pid/stat" ]; do
  read -r -a stat <"/proc/$pid/stat" || break
  cpu=$((stat[13] + stat[14]))
  [ "${stat[2]}" = "Z" ] && break  # ended, not yet reaped: its times are final
  if [ "$(date +%s)" -gt "$deadline" ]; then
    echo "window_bench: the program did not end in time" >&2
    exit 1
  fi
  sleep 0.2
done
end="$(date +%s.%N)"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "window_bench: the program ended with exit code $status" >&2; exit 1; }

awk -v cpu="$cpu" -v ticks="$ticks" -v start="$start" -v end="$end" 'BEGIN {
  wall = end - start; used = cpu / ticks
  printf "window_bench: %.2f s wall, %.2f s CPU, %.3f CPU seconds per wall second\n", wall, used, used / wall
}'
