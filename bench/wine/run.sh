#!/usr/bin/env bash
# What the Windows window costs under wine on a private Xvfb, in one run beside the Linux
# window and the two sleep-paced floors: zendok.exe (the fire) and lumora.exe (an idle fade)
# under wine, paced_loop.exe (a waitable timer at the retrace clock, nothing else) under
# wine, then the Linux zendok and lumora windows and the Linux paced_loop. A wine program's
# CPU is its own process's and the wine server's together (the server does the windowing
# calls' work). Each is measured from SETTLE s after its start for SECONDS seconds, in
# ROUNDS rounds; CPU is the nanoseconds their threads ran (schedstat). Also the programs' sizes.
#
#   bench/wine/run.sh [BUILD_DIR] [SECONDS] [ROUNDS] [SETTLE]
#
# BUILD_DIR defaults to build/release (whose test build holds the Windows build in
# windows/). Xvfb, openbox, the programs, the wine server and the prefix go on every way out.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
seconds="${2:-10}"
rounds="${3:-3}"
settle="${4:-4}"
source "$root/bench/bench_figures.sh"
windows="$build/windows"
need_built "$build/programs/zendok" "$build/programs/lumora" "$build/bench/window/paced_loop" \
  "$windows/programs/windows/zendok.exe" "$windows/programs/windows/lumora.exe" "$windows/bench/wine/paced_loop.exe"
need_command Xvfb xvfb
need_command wine wine

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_x_desktop "$work"

# A prefix of this run's own, made before anything is measured, and its server kept
# running (in the foreground, so that its PID is ours) for the whole run.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe,mscoree,mshtml=d"
wineboot -i >/dev/null 2>&1
wineserver -w
wineserver -f -p >/dev/null 2>&1 &
server=$!
pids+=("$server")

# measure WITH_SERVER COMMAND...: CPU seconds per wall second from `settle` s after the
# start, for `seconds` s, the wine server's added when WITH_SERVER is 1.
measure() {
  local with_server="$1"
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep "$settle"
  local cpu_start wall_start cpu_end wall_end server_start=0 server_end=0
  cpu_start="$(cpu_ns "$pid")" || { say "$* ended early"; exit 1; }
  [ "$with_server" = 1 ] && server_start="$(cpu_ns "$server")"
  wall_start="$(date +%s.%N)"
  sleep "$seconds"
  cpu_end="$(cpu_ns "$pid")" || { say "$* ended early"; exit 1; }
  [ "$with_server" = 1 ] && server_end="$(cpu_ns "$server")"
  wall_end="$(date +%s.%N)"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v a="$cpu_start" -v b="$cpu_end" -v c="$server_start" -v d="$server_end" -v s="$wall_start" \
    -v e="$wall_end" 'BEGIN { printf "%.4f\n", ((b - a) + (d - c)) / 1e9 / (e - s) }'
}

# env replaces itself with wine, and wine with the program: the PID measured is the program's.
linux=(env -u WAYLAND_DISPLAY ZENDOK_DISPLAY=window ZENDOK_TIME=12:00)
wine=(env ZENDOK_DISPLAY=window ZENDOK_TIME=12:00 wine)
long=$((settle + seconds + 5))
for round in $(seq "$rounds"); do
  measure 1 "${wine[@]}" "$windows/programs/windows/zendok.exe" >>"$work/wine_fire"
  measure 1 "${wine[@]}" "$windows/programs/windows/lumora.exe" >>"$work/wine_fade"
  measure 1 wine "$windows/bench/wine/paced_loop.exe" "$long" >>"$work/wine_floor"
  measure 0 "${linux[@]}" "$build/programs/zendok" >>"$work/linux_fire"
  measure 0 "${linux[@]}" "$build/programs/lumora" >>"$work/linux_fade"
  measure 0 "$build/bench/window/paced_loop" "$long" >>"$work/linux_floor"
done

echo "Windows window under wine beside the Linux window, Xvfb: CPU s/s from ${settle} s for ${seconds} s, $rounds rounds"
printf '%-40s %8s %8s %8s\n' program min median max
row() {
  local a b c
  read -r a b c < <(spread "$work/$2" | fixed 4)
  printf '%-40s %8s %8s %8s\n' "$1" "$a" "$b" "$c"
}
row "zendok.exe under wine (the fire)" wine_fire
row "lumora.exe under wine (an idle fade)" wine_fade
row "paced_loop.exe under wine (sleeps only)" wine_floor
row "zendok, Linux window" linux_fire
row "lumora, Linux window" linux_fade
row "paced_loop, Linux (sleeps only)" linux_floor
m() { median "$work/$1" | fixed 4; }
echo "medians: zendok.exe = $(ratio "$(m wine_fire)" "$(m wine_floor)")x the wine floor," \
  "$(ratio "$(m wine_fire)" "$(m linux_fire)")x the Linux window;" \
  "lumora.exe = $(ratio "$(m wine_fade)" "$(m wine_floor)")x the wine floor," \
  "$(ratio "$(m wine_fade)" "$(m linux_fade)")x the Linux window;" \
  "the wine floor = $(ratio "$(m wine_floor)" "$(m linux_floor)")x the Linux floor"
for program in zendok lumora vusk; do
  printf '%s.exe: %s bytes (the Linux %s: %s bytes)\n' "$program" \
    "$(stat -c %s "$windows/programs/windows/$program.exe")" "$program" "$(stat -c %s "$build/programs/$program")"
done
