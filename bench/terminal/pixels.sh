#!/usr/bin/env bash
# What the terminal display's pictures cost beside its cells, each protocol (kitty graphics,
# inline images, sixel), at 80 x 25 and 160 x 50 with cells of 8 x 16 pixels (640 x 400 and
# 1280 x 800: the fire enlarged by 2 and by 4; inline images and sixel keep the last row free,
# so by 1 and by 3 there), each run the same way: zendok in pty_meter's pseudo-terminal that
# answers as a terminal with those pictures and throws the output away (so no terminal's own
# cost is in it), 24-bit colour for the cells.
#
#   bench/terminal/pixels.sh [BUILD_DIR]     BUILD_DIR defaults to build/release
#
# TERMINAL_BENCH_SECONDS sets the length of each run (default 10), TERMINAL_BENCH_ROUNDS how
# many runs of each (default 3). Reports figures and ratios, never an error for a figure.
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

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "Terminal display, pictures against cells: $seconds s each, $rounds rounds; min / median / max over the rounds"
printf '%-8s %-8s %-22s %10s %12s\n' size output "CPU s/s" pictures/s bytes/s
for size in 80x25:640x400 160x50:1280x800; do
  cells="${size%%:*}"
  for output in cells kitty inline sixel; do
    terminal=pixels
    answers="$output"
    if [ "$output" = cells ]; then terminal=cells answers=kitty; fi
    for round in $(seq "$rounds"); do
      env ZENDOK_DISPLAY=terminal ZENDOK_TIME=12:00 COLORTERM=truecolor TERM=xterm-256color ZENDOK_TERMINAL="$terminal" \
        "$meter" --graphics "$size:$answers" "$seconds" "$work/result" "$zendok"
      cat "$work/result" >>"$work/$cells-$output"
    done
    printf '%-8s %-8s %-22s %10.1f %12.0f\n' "$cells" "$output" "$(spread "$work/$cells-$output" 1+2 3 | fixed 4)" \
      "$(median "$work/$cells-$output" 5 3)" "$(median "$work/$cells-$output" 4 3)"
  done
  for output in kitty inline sixel; do
    echo "$cells: $output uses $(ratio "$(median "$work/$cells-$output" 1+2 3)" "$(median "$work/$cells-cells" 1+2 3)")x the cells' CPU" \
      "and writes $(ratio "$(median "$work/$cells-$output" 4 3)" "$(median "$work/$cells-cells" 4 3)")x their bytes"
  done
done
