#!/usr/bin/env bash
# docs/terminal.png: zendok on the terminal display in an 80 x 25 tmux pane, four seconds
# into a fire started at a fixed time of day, captured with its colours by tmux and drawn
# cell by cell (8 x 16 pixels) by pane_picture.
#
#   bench/terminal/screenshot.sh [BUILD_DIR [OUTPUT]]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
output="${2:-$root/docs/terminal.png}"
socket="zendok-terminal-shot-$$"
work="$(mktemp -d)"
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "env ZENDOK_DISPLAY=terminal ZENDOK_TIME=12:00 COLORTERM=truecolor $(printf %q "$build/programs/zendok"); sleep 60"
sleep 4
tmux -L "$socket" capture-pane -e -p > "$work/pane"
"$build/bench/terminal/pane_picture" 80 25 < "$work/pane" > "$work/pane.ppm"
convert "$work/pane.ppm" -strip "PNG8:$work/pane.png" 2>/dev/null || convert "$work/pane.ppm" -strip "$work/pane.png"
mv "$work/pane.png" "$output"
echo "wrote $output"
