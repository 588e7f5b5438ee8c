#!/usr/bin/env bash
# What the window display costs on a private Xvfb (960 x 720 window): the fire (zendok), an
# idle fade (lumora), the fire held by Pause (from 1 s on) and, as the floor, a loop that only sleeps to the same retrace clock;
# beside the fire, what the X server spent meanwhile (it copies each picture it is handed).
# Each is measured from 2 s after its start (the window open) for SECONDS seconds, in
# ROUNDS rounds; CPU is the nanoseconds its threads ran (/proc/PID/task/*/schedstat). Reports the figures and their
# ratios; a missed target is reported, never an error.
#
#   bench/window/run.sh [BUILD_DIR] [SECONDS] [ROUNDS]
#
# BUILD_DIR defaults to build/release. Xvfb, openbox and the programs are stopped on every
# way out.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
seconds="${2:-10}"
rounds="${3:-3}"
settle=2
# say, need_built, need_command; spread, median, fixed, ratio, verdict
source "$root/bench/bench_figures.sh"
need_built "$build/programs/zendok" "$build/programs/lumora" "$build/bench/window/paced_loop"
command -v Xvfb >/dev/null || { say "Xvfb is not installed"; exit 2; }

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_x_desktop "$work"

# The X server's PID: the first start_x_desktop started.
x_server="${pids[0]}"

# measure NAME COMMAND...: CPU seconds per wall second from `settle` s after the start,
# for `seconds` s, and the X server's meanwhile; the command is stopped after that.
measure() {
  local name="$1"
  shift
  "$@" &
  local pid=$!
  pids+=("$pid")
  sleep "$settle"
  local cpu_start wall_start cpu_end wall_end x_start x_end
  cpu_start="$(cpu_ns "$pid")" || { say "$name ended early"; exit 1; }
  x_start="$(cpu_ns "$x_server")"
  wall_start="$(date +%s.%N)"
  sleep "$seconds"
  cpu_end="$(cpu_ns "$pid")" || { say "$name ended early"; exit 1; }
  x_end="$(cpu_ns "$x_server")"
  wall_end="$(date +%s.%N)"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v a="$cpu_start" -v b="$cpu_end" -v xa="$x_start" -v xb="$x_end" -v s="$wall_start" -v e="$wall_end" \
    'BEGIN { printf "%.6f %.6f\n", (b - a) / 1e9 / (e - s), (xb - xa) / 1e9 / (e - s) }'
}

# env replaces itself with the program, so the PID measured is the program's.
window=(env -u WAYLAND_DISPLAY ZENDOK_DISPLAY=window ZENDOK_TIME=12:00)

for round in $(seq "$rounds"); do
  measure zendok "${window[@]}" "$build/programs/zendok" >>"$work/fire"
  measure lumora "${window[@]}" "$build/programs/lumora" >>"$work/fade"
  measure paused "${window[@]}" ZENDOK_KEYS=1s:pause "$build/programs/zendok" >>"$work/paused"
  measure paced_loop "$build/bench/window/paced_loop" $((settle + seconds + 5)) >>"$work/floor"
done

echo "Window display on Xvfb, 960 x 720: CPU s/s from ${settle} s for ${seconds} s, $rounds rounds"
printf '%-32s %8s %8s %8s\n' program min median max
read -r a b c < <(spread "$work/fire" | fixed 5)
printf '%-32s %8s %8s %8s\n' "zendok (the fire)" "$a" "$b" "$c"
read -r a b c < <(spread "$work/fire" 2 | fixed 5)
printf '%-32s %8s %8s %8s\n' "  the X server meanwhile" "$a" "$b" "$c"
read -r a b c < <(spread "$work/fade" | fixed 5)
printf '%-32s %8s %8s %8s\n' "lumora (an idle fade)" "$a" "$b" "$c"
read -r a b c < <(spread "$work/paused" | fixed 5)
printf '%-32s %8s %8s %8s\n' "zendok held by Pause" "$a" "$b" "$c"
read -r a b c < <(spread "$work/floor" | fixed 5)
printf '%-32s %8s %8s %8s\n' "paced_loop (70 Hz sleeps only)" "$a" "$b" "$c"
fire="$(median "$work/fire")"
fade="$(median "$work/fade")"
floor="$(median "$work/floor")"
fire_ratio="$(ratio "$fire" "$floor")"
echo "medians: the fire = $(times "$fire" "$floor") the sleep-paced loop (target 5x: $(verdict "$fire_ratio" 5));" \
  "idle fade = $(times "$fade" "$fire") the fire, $(times "$fade" "$floor") the sleep-paced loop;" \
  "target for the idle fade 0.01 CPU s/s: $(verdict "$fade" 0.01)"
echo "medians: the paused fire = $(times "$(median "$work/paused")" "$floor") the sleep-paced loop"
