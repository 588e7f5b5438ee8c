#!/usr/bin/env bash
# What RetroArch spends playing the zendok core: Debian's RetroArch, headless (no video, audio
# or input driver) and paced to the core's 70.086 Hz (vrr_runloop_enable), plays it for
# SECONDS seconds, and, as the floor, an empty core of the same picture size and rate that
# hands over one black picture again and again; ROUNDS rounds of each, alternating, in one
# run. CPU is user + system of RetroArch and its D-Bus session, start-up included for both.
# Reports the figures and their ratio.
#
#   bench/libretro/run.sh [BUILD_DIR] [SECONDS] [ROUNDS]
#
# BUILD_DIR defaults to build/release. Each run has a configuration and HOME of its own in a
# temporary folder, removed on every way out.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
seconds="${2:-10}"
rounds="${3:-3}"
source "$root/bench/bench_figures.sh"
need_command retroarch retroarch
need_command dbus-run-session dbus-daemon
zendok_core="$build/libretro/zendok_libretro.so"
empty_core="$build/bench/libretro/empty_libretro.so"
for core in "$zendok_core" "$empty_core"; do
  [ -f "$core" ] || { say "$core is missing: build the release preset with retroarch-dev installed"; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/retroarch.cfg" <<CONFIG
video_driver = "null"
audio_driver = "null"
input_driver = "null"
vrr_runloop_enable = "true"
config_save_on_exit = "false"
global_core_options = "true"
core_options_path = "$work/options.cfg"
CONFIG
echo 'zendok_start_time = "21:30"' >"$work/options.cfg"
frames=$((seconds * 70086 / 1000))

# play CORE: "CPU-seconds wall-seconds" of RetroArch playing CORE for `frames` frames.
play() {
  HOME="$work" XDG_CONFIG_HOME="$work/.config" /usr/bin/time -f "%U %S %e" -o "$work/time" \
    env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS dbus-run-session -- \
    retroarch --config "$work/retroarch.cfg" -L "$1" --max-frames="$frames" >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; say "RetroArch failed on $1"; exit 1; }
  awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }' "$work/time"
}

: >"$work/zendok"
: >"$work/empty"
for _ in $(seq "$rounds"); do
  play "$zendok_core" >>"$work/zendok"
  play "$empty_core" >>"$work/empty"
done

zendok_cpu="$(median "$work/zendok" 1)"
empty_cpu="$(median "$work/empty" 1)"
echo "RetroArch, $frames frames ($seconds s at 70.086 Hz), median of $rounds rounds:"
printf '  %-44s CPU %6.2f s  wall %6.2f s  (%s frames/s)\n' "zendok core" "$zendok_cpu" "$(median "$work/zendok" 2)" \
  "$(awk -v f="$frames" -v w="$(median "$work/zendok" 2)" 'BEGIN { printf "%.2f", f / w }')"
printf '  %-44s CPU %6.2f s  wall %6.2f s  (%s frames/s)\n' "empty core (floor)" "$empty_cpu" "$(median "$work/empty" 2)" \
  "$(awk -v f="$frames" -v w="$(median "$work/empty" 2)" 'BEGIN { printf "%.2f", f / w }')"
echo "  CPU ratio, zendok core to the empty core: $(ratio "$zendok_cpu" "$empty_cpu")x" \
  "(each round's: $(paste -d' ' "$work/zendok" "$work/empty" | awk '{ printf "%s%.2f", (NR > 1 ? " " : ""), ($3 > 0 ? $1 / $3 : 0) }'))"
