#!/usr/bin/env bash
# A run that records a video, every way it ends: one case per call, its exit code (or
# signal), its lines on standard error, and what its folder holds afterwards.
#
#   video_endings_test.sh CASE ZENDOK
#
# CASE: bad-path, full-disk, missing-module, libraries, frames-back, pipe, or FORM-SIGNAL
# (mkv-TERM, ...): a signal sent while the video is half-written.
set -uo pipefail

case_name="$1"
zendok="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../support/run_outputs.sh"
source "$here/../support/case_checks.sh"

# The full disk is a small tmpfs, mounted in a mount namespace of this test's own so that
# nothing outside sees it and it goes with the test.
if [ "$case_name" = full-disk ] && [ -z "${VIDEO_TEST_NAMESPACE:-}" ]; then
  for isolate in "unshare --mount --propagation private" "unshare --map-root-user --mount --propagation private"; do
    if $isolate true 2>/dev/null; then
      exec $isolate env VIDEO_TEST_NAMESPACE=1 bash "${BASH_SOURCE[0]}" "$@"
    fi
  done
  echo "skipped: no mount namespace can be had here"
  exit 0
fi

work="$(mktemp -d)"
out="$work/out"
mkdir "$out"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  mountpoint -q "$out/small" 2>/dev/null && umount "$out/small"
  rm -rf "$work"
}
trap cleanup EXIT

echo "kept" > "$out/earlier.txt"
mkdir "$out/folder.mkv"
# An .mp4 is written in two passes, so a pipe cannot take one.
mkfifo "$out/pipe.mp4"
before="$work/before"
listing "$out" > "$before"

# zendok headless in the background, every signal at its default action, standard error kept.
start() {
  (cd "$out" && exec env --default-signal ZENDOK_DISPLAY=headless ZENDOK_TIME=12:00 "$@" "$zendok" 2>"$work/stderr") &
  pid=$!
}

# The video's temporary has grown past SIZE bytes: encoded pictures are in it.
half_written() {
  local file
  for file in "$out"/run.*.partial-*; do
    [ -f "$file" ] && [ "$(stat -c %s "$file")" -gt "$1" ] && return 0
  done
  return 1
}

case "$case_name" in
  bad-path)
    for path in missing/run.mkv earlier.txt/run.mkv folder.mkv missing/run.mp4 pipe.mp4; do
      start ZENDOK_LIMIT=1s ZENDOK_CAPTURE="$path" ZENDOK_TRACE=run.trace
      finish 30
      expect_code 2
      expect_lines ZENDOK_CAPTURE
      [ "$(wc -l <"$work/stderr")" = 1 ] || fail "$path: more than one line"
      expect_left "$out" "$before"
    done
    ;;
  full-disk)
    mkdir "$out/small"
    mount -t tmpfs -o size=256k tmpfs "$out/small" || { echo "skipped: cannot mount a tmpfs"; exit 0; }
    for form in mkv mp4; do
      start ZENDOK_LIMIT=3s ZENDOK_CAPTURE="small/run.$form" ZENDOK_TRACE=run.trace
      finish 60
      expect_code 2
      expect_lines ZENDOK_LIMIT ZENDOK_CAPTURE
      grep -q "No space left on device" "$work/stderr" || fail "$form: the line does not say the disk is full: $(cat "$work/stderr")"
      [ -z "$(ls -A "$out/small")" ] || fail "$form: the full disk holds $(ls -A "$out/small")"
    done
    umount "$out/small" && rmdir "$out/small"
    expect_left "$out" "$before" run.trace
    ;;
  missing-module)
    # The program without its modules beside it: one line saying what to install.
    mkdir "$work/bin"
    cp "$zendok" "$work/bin/zendok"
    zendok="$work/bin/zendok"
    start ZENDOK_CAPTURE=run.mkv
    finish 30
    expect_code 2
    expect_lines ZENDOK_CAPTURE
    grep -q "install the zendok-intros-video package" "$work/stderr" || fail "no package named: $(cat "$work/stderr")"
    # The place the package puts the module, not the first place looked at.
    grep -qF "($work/lib/zendok/zendok-video.so is not there" "$work/stderr" ||
      fail "the installed place is not named: $(cat "$work/stderr")"
    [ "$(wc -l <"$work/stderr")" = 1 ] || fail "more than one line"
    expect_left "$out" "$before"
    ;;
  libraries)
    # The dynamic linker's own report: libav comes with a video and with nothing else.
    for capture in "" run.gif run.png frames/ run.mkv; do
      rm -f "$work"/ld.*
      start ZENDOK_LIMIT=10f ZENDOK_CAPTURE="$capture" LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld"
      finish 30
      expect_code 124
      grep -q "libc.so" "$work"/ld.* || fail "${capture:-no capture}: no report from the dynamic linker"
      if [ "$capture" = run.mkv ]; then
        grep -q "libavcodec" "$work"/ld.* || fail "run.mkv: libavcodec not loaded"
      elif grep -q "libav\|libswscale" "$work"/ld.*; then
        fail "${capture:-no capture}: loads $(grep -o 'file=libav[^ ]*\|file=libswscale[^ ]*' "$work"/ld.* | sort -u | tr '\n' ' ')"
      fi
      rm -rf "$out/frames" "$out"/run.*
    done
    ;;
  frames-back)
    # The command of docs/recordings.md turns a recording back into the run's frames folder,
    # every pixel.
    start ZENDOK_KEYS=1s:space ZENDOK_TIME=21:47:05.33 ZENDOK_CAPTURE=zendok.mkv
    finish 60
    start ZENDOK_KEYS=1s:space ZENDOK_TIME=21:47:05.33 ZENDOK_CAPTURE=captured/
    finish 60
    command="$(sed -n '/^mkdir frames && ffmpeg -i zendok.mkv/,/frames\/%06d.png$/p' "$here/../../docs/recordings.md")"
    [ -n "$command" ] || { fail "no such command in docs/recordings.md"; exit 1; }
    (cd "$out" && eval "${command//ffmpeg -i/ffmpeg -v error -i}") || fail "the command of docs/recordings.md failed"
    [ "$(ls "$out/frames" | wc -l)" = "$(ls "$out/captured" | wc -l)" ] ||
      fail "$(ls "$out/frames" | wc -l) pictures back, the run had $(ls "$out/captured" | wc -l)"
    for picture in "$out"/captured/*.png; do
      # The credits held after the run are text mode, which comes back without the crop.
      [ "$(identify -format %w "$picture")" = 320 ] || continue
      differing="$(compare -metric AE "$picture" "$out/frames/${picture##*/}" null: 2>&1)"
      [ "$differing" = 0 ] || fail "${picture##*/}: $differing pixels differ"
    done
    ;;
  pipe)
    # An .mkv streams into a pipe as it is written: what the reader gets is the whole video.
    mkfifo "$work/run.mkv"
    cat "$work/run.mkv" >"$work/read.mkv" &
    reader=$!
    start ZENDOK_KEYS=1s:space ZENDOK_CAPTURE="$work/run.mkv"
    finish 60
    expect_code 0
    expect_lines ""
    wait "$reader"
    # The same run into a file: the same frames at the same times.
    start ZENDOK_KEYS=1s:space ZENDOK_CAPTURE="$work/file.mkv"
    finish 60
    sums() { ffmpeg -v error -i "$1" -fps_mode passthrough -f framemd5 - 2>&1; }
    [ "$(sums "$work/read.mkv" | grep -c '^0,')" -gt 50 ] || fail "the pipe's reader got $(sums "$work/read.mkv" | tail -n 1)"
    [ "$(sums "$work/read.mkv")" = "$(sums "$work/file.mkv")" ] || fail "the piped video differs from the file"
    expect_left "$out" "$before"
    ;;
  *-*)
    form="${case_name%%-*}"
    signal="${case_name#*-}"
    number="$(kill -l "$signal" 2>/dev/null)" || { echo "unknown case $case_name" >&2; exit 2; }
    ulimit -c 0
    start ZENDOK_LIMIT=36000s ZENDOK_CAPTURE="run.$form" ZENDOK_TRACE=run.trace
    eventually 120 half_written 100000 || { fail "the video never started"; exit 1; }
    kill -s "$signal" "$pid"
    finish 30
    expect_code $((128 + number))
    expect_lines ""
    expect_left "$out" "$before"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

finish_case
