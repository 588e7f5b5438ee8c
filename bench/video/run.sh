#!/usr/bin/env bash
# What the video captures cost, each beside its peer in the same round: the ffmpeg program
# encoding the same run's frames folder with the same settings.
#   - CPU seconds (user + system) per retrace of a headless zendok run (5 s of fire) that
#     records FILE.mkv, beside ffmpeg making the same FFV1 file of its frames folder (one
#     file a retrace): both divided by the same run's retraces;
#   - the same for FILE.mp4, beside ffmpeg making the same H.264 copy, per output frame;
#   - how much faster than real time the .mkv run goes (intro seconds per wall second);
#   - the sizes of the .mkv, the .mp4, the exact-rate .apng and .webp and the GIF of the same
#     run, and the CPU per retrace of the .apng and .webp runs beside the .mkv's.
# Reports figures and ratios; a missed aim is reported, never an error.
#
#   bench/video/run.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
rounds="${2:-3}"
source "$root/bench/bench_figures.sh"
zendok="$build/programs/zendok"
need_built "$zendok"
[ -f "$build/programs/zendok-video.so" ] || { say "the video module is missing: install libavformat-dev, libavcodec-dev and libswscale-dev and build again"; exit 2; }
need_command ffmpeg ffmpeg

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# CPU seconds (user + system) and wall seconds of a command, to the named files.
TIMEFORMAT="%U %S %R"
measure() {
  local cpu_file="$1" wall_file="$2" times
  shift 2
  times="$({ time "$@" >/dev/null 2>&1; } 2>&1)" || { say "failed: $*"; exit 1; }
  awk '{ print $1 + $2 }' <<<"$times" >>"$cpu_file"
  awk '{ print $3 }' <<<"$times" >>"$wall_file"
}

run() { env ZENDOK_DISPLAY=headless ZENDOK_TIME=21:47:05.33 ZENDOK_KEYS=5s:space ZENDOK_CAPTURE="$1" "$zendok"; }

# The capture's own settings, given to the ffmpeg program (platform/host/video/).
ffv1=(-c:v ffv1 -level 3 -g 1 -slicecrc 1 -slices 4 -threads 4 -pix_fmt bgr0)
h264=(-c:v libx264 -preset faster -crf 18 -profile:v high -g 120 -pix_fmt yuv420p -colorspace bt709
  -color_primaries bt709 -color_trc bt709 -movflags +faststart)
# The retrace rate exactly, and the frames' whole-factor enlargement into the canvas / the window.
rate=35043/500
canvas="scale=640:400:flags=neighbor,pad=720:400:40:0"
window="scale=1600:1000:flags=neighbor,scale=1440:1080:flags=bilinear,fps=60"

for round in $(seq "$rounds"); do
  rm -rf "$work/frames" "$work"/run.*
  run "$work/frames/"
  run "$work/run.gif"
  measure "$work/none_cpu" "$work/none_wall" run ""
  measure "$work/mkv_cpu" "$work/mkv_wall" run "$work/run.mkv"
  measure "$work/mp4_cpu" "$work/mp4_wall" run "$work/run.mp4"
  measure "$work/apng_cpu" "$work/apng_wall" run "$work/run.apng"
  measure "$work/webp_cpu" "$work/webp_wall" run "$work/run.webp"
  measure "$work/ffv1_cpu" "$work/ffv1_wall" ffmpeg -v error -y -framerate "$rate" -i "$work/frames/%06d.png" \
    -vf "$canvas" "${ffv1[@]}" "$work/ffmpeg.mkv"
  measure "$work/x264_cpu" "$work/x264_wall" ffmpeg -v error -y -framerate "$rate" -i "$work/frames/%06d.png" \
    -vf "$window" "${h264[@]}" "$work/ffmpeg.mp4"
  pictures="$(ffprobe -v error -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$work/run.mkv")"
  frames="$(ffprobe -v error -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$work/run.mp4")"
  retraces="$(ls "$work/frames" | wc -l)"
  # One line a round: ms of CPU per retrace of the .mkv run and of ffmpeg's FFV1, per frame
  # of the .mp4 and of ffmpeg's H.264, then intro seconds per wall second of both runs.
  # Each pair is divided by one and the same count.
  paste "$work/mkv_cpu" "$work/ffv1_cpu" "$work/mp4_cpu" "$work/x264_cpu" "$work/mkv_wall" "$work/mp4_wall" | tail -n 1 |
    awk -v r="$retraces" -v f="$frames" -v s="$(awk -v n="$retraces" 'BEGIN { print (n + 1) / 70.086 }')" \
      '{ print $1 / r * 1000, $2 / r * 1000, $3 / f * 1000, $4 / f * 1000, s / $5, s / $6 }' >>"$work/rounds"
  paste "$work/apng_cpu" "$work/webp_cpu" | tail -n 1 | awk -v r="$retraces" '{ print $1 / r * 1000, $2 / r * 1000 }' \
    >>"$work/animation_rounds"
  sizes="$(stat -c %s "$work/run.mkv" "$work/run.mp4" "$work/run.gif" "$work/ffmpeg.mkv" "$work/run.apng" "$work/run.webp" |
    tr '\n' ' ')"
done

slash() { sed 's| | / |g'; }
echo "video_bench: headless zendok, 5 s of fire ($retraces retraces, $pictures pictures, $frames frames at 60 Hz), $rounds rounds, min / median / max"
echo "  .mkv capture: $(spread "$work/rounds" 1 | fixed 2 | slash) ms CPU per retrace, the whole run (a run without capture: $(spread "$work/none_cpu" | fixed 3 | slash) s CPU)"
echo "  ffmpeg, the frames folder to the same FFV1: $(spread "$work/rounds" 2 | fixed 2 | slash) ms CPU per retrace"
mkv_ratio="$(ratio "$(median "$work/rounds" 1)" "$(median "$work/rounds" 2)")"
echo "  .mkv / ffmpeg: $mkv_ratio of the medians ($(verdict "$mkv_ratio" 1): aim at most 1)"
echo "  .mkv run: $(spread "$work/rounds" 5 | fixed 1 | slash) times faster than real time"
echo "  .mp4 capture: $(spread "$work/rounds" 3 | fixed 1 | slash) ms CPU per frame, the whole run"
echo "  ffmpeg, the frames folder to the same H.264: $(spread "$work/rounds" 4 | fixed 1 | slash) ms CPU per frame (enlarged by two scale filters, not the window's scaler)"
echo "  .mp4 / ffmpeg: $(ratio "$(median "$work/rounds" 3)" "$(median "$work/rounds" 4)") of the medians"
echo "  .mp4 run: $(spread "$work/rounds" 6 | fixed 2 | slash) times real time"
echo "  .apng capture: $(spread "$work/animation_rounds" 1 | fixed 2 | slash) ms CPU per retrace ($(ratio "$(median "$work/animation_rounds" 1)" "$(median "$work/rounds" 1)")x the .mkv's)"
echo "  .webp capture: $(spread "$work/animation_rounds" 2 | fixed 2 | slash) ms CPU per retrace ($(ratio "$(median "$work/animation_rounds" 2)" "$(median "$work/rounds" 1)")x the .mkv's)"
read -r mkv mp4 gif ffmpeg_mkv apng webp <<<"$sizes"
echo "  sizes: .mkv $mkv bytes ($(ratio "$mkv" "$gif")x the GIF), .mp4 $mp4 ($(ratio "$mp4" "$gif")x), .apng $apng ($(ratio "$apng" "$gif")x), .webp $webp ($(ratio "$webp" "$gif")x), GIF $gif; ffmpeg's FFV1 $ffmpeg_mkv"
