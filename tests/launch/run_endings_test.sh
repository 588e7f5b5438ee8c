#!/usr/bin/env bash
# Every way a headless run ends, one case per call: the exit code (or the signal), the lines
# on standard error, and what the run's folder holds afterwards: what it held before and the
# complete outputs, or nothing new at all.
#
#   run_endings_test.sh CASE ZENDOK
#
# CASE is key, limit, lost-output, file-size, disk-full, pipe-gone, ignored, or a signal name (TERM,
# HUP, SEGV, ...): a signal that ends the process, sent while the outputs are half-written.
set -uo pipefail

case_name="$1"
zendok="$(realpath "$2")"  # the run starts in its own folder
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../support/run_outputs.sh"

work="$(mktemp -d)"
out="$work/out"
mkdir "$out"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../support/case_checks.sh"

# Something the run did not write, to show that it is left alone.
echo "kept" > "$out/earlier.txt"

# Starts zendok headless in the background with every signal at its default action (or as
# the options to env say), standard error kept.
start() {
  (cd "$out" && exec env "${signal_options[@]}" ZENDOK_DISPLAY=headless ZENDOK_TIME=12:00 "$@" "$zendok" \
     2>"$work/stderr") &
  pid=$!
}
signal_options=(--default-signal)

# The half-written outputs are there: a picture in the staging folder and the trace's
# temporary.
half_written() {
  compgen -G "$out/frames/.partial-*/000005.png" >/dev/null && compgen -G "$out/run.trace.partial-*" >/dev/null
}

before="$work/before"
listing "$out" > "$before"
# A run that would go on for hours of intro time unless something ends it.
endless=(ZENDOK_LIMIT=36000s ZENDOK_CAPTURE=frames/ ZENDOK_TRACE=run.trace)

case "$case_name" in
  key)
    start ZENDOK_KEYS=1s:space ZENDOK_CAPTURE=frames/ ZENDOK_TRACE=run.trace
    finish 60
    expect_code 0
    expect_lines ""
    expect_left "$out" "$before" frames/ run.trace
    # One picture per retrace, and the screen the program left for the 141 that begin within 2 s.
    [ "$(ls "$out/frames" | wc -l)" = "$(($(trace_retraces "$out/run.trace") + 141))" ] || fail "not one picture per retrace"
    ;;
  limit)
    start ZENDOK_LIMIT=1s ZENDOK_CAPTURE=run.gif ZENDOK_TRACE=run.trace
    finish 60
    expect_code 124
    expect_lines ZENDOK_LIMIT
    expect_left "$out" "$before" run.gif run.trace
    ;;
  lost-output)
    # The trace goes to a device that takes nothing (as /dev/full): the run still ends at the
    # limit, both lines are printed, and the exit code says the output was lost.
    if ! mknod "$out/run.trace" c 1 7 2>/dev/null; then
      echo "skipped: cannot make a device node here"
      exit 0
    fi
    listing "$out" > "$before"
    start ZENDOK_LIMIT=1s ZENDOK_CAPTURE=run.gif ZENDOK_TRACE=run.trace
    finish 60
    expect_code 2
    expect_lines ZENDOK_LIMIT ZENDOK_TRACE
    [ -c "$out/run.trace" ] || fail "the device is no longer a device"
    expect_left "$out" "$before" run.gif
    ;;
  file-size)
    # A file size limit (300 KiB) the capture outgrows and the trace does not, with SIGXFSZ
    # ignored: the capture is lost and said to be, the trace is whole.
    (ulimit -f 300 && cd "$out" && exec env --ignore-signal=XFSZ ZENDOK_DISPLAY=headless ZENDOK_TIME=12:00 \
       ZENDOK_LIMIT=1s ZENDOK_CAPTURE=run.gif ZENDOK_TRACE=run.trace "$zendok" 2>"$work/stderr") &
    pid=$!
    finish 60
    expect_code 2
    expect_lines ZENDOK_LIMIT ZENDOK_CAPTURE
    expect_left "$out" "$before" run.trace
    ;;
  disk-full)
    # Every output on a disk that is full: a 64 KiB file system of the run's own (a tmpfs in
    # a mount namespace of its own), filled before the run, which ends normally. Each output
    # says so the same way, in one line: its setting, its path, the system's reason. Exit code
    # 2, and nothing is left beside the filler.
    if ! unshare --user --map-root-user --mount true 2>/dev/null; then
      echo "skipped: no mount namespace of the test's own here (unshare)"
      exit 0
    fi
    mkdir "$out/disk"
    for row in ZENDOK_CAPTURE=run.gif ZENDOK_CAPTURE=last.png ZENDOK_CAPTURE=frames/ ZENDOK_TRACE=run.trace; do
      unshare --user --map-root-user --mount bash -c '
        mount -t tmpfs -o size=64k tmpfs "$1" || exit 90
        cd "$1" && { dd if=/dev/zero of=filler bs=4k 2>/dev/null; true; }
        env LC_ALL=C ZENDOK_DISPLAY=headless ZENDOK_TIME=12:00 ZENDOK_KEYS=1s:space "$2" timeout 60 "$3" \
          </dev/null >/dev/null 2>"$4"
        code=$?
        ls -A "$1" >"$5"
        exit "$code"' _ "$out/disk" "$row" "$zendok" "$work/stderr" "$work/left"
      code=$?
      [ "$code" -ne 90 ] || { fail "$row: no file system of the test's own"; continue; }
      [ "$code" -eq 2 ] || fail "$row: exit code $code, not 2"
      expected="${row%%=*}: cannot write \"${row#*=}\": No space left on device"
      [ "$(cat "$work/stderr")" = "$expected" ] || fail "$row: said \"$(cat "$work/stderr")\", not \"$expected\""
      [ "$(cat "$work/left")" = filler ] || fail "$row: left $(tr '\n' ' ' <"$work/left")"
    done
    ;;
  pipe-gone)
    # The trace goes into a pipe whose reader stops early: SIGPIPE ends the run, and the
    # capture's temporaries go with it.
    mkfifo "$out/run.trace"
    listing "$out" > "$before"
    head -c 1000 "$out/run.trace" > /dev/null &
    start "${endless[@]}"
    finish 60
    expect_code $((128 + $(kill -l PIPE)))
    expect_left "$out" "$before"
    ;;
  ignored)
    # Started with HUP and INT ignored (nohup, a background job): they stay ignored, and the
    # run goes on writing until TERM ends it.
    signal_options=(--default-signal --ignore-signal=HUP --ignore-signal=INT)
    start "${endless[@]}"
    eventually 20 half_written || { fail "the outputs never started"; exit 1; }
    kill -HUP "$pid"
    kill -INT "$pid"
    # Pictures still come after both signals.
    staged() { ls "$out"/frames/.partial-*/ 2>/dev/null | wc -l; }
    seen="$(staged)"
    for ((i = 0; i < 200 && $(staged) <= seen + 20; ++i)); do sleep 0.05; done
    [ "$(staged)" -gt $((seen + 20)) ] || fail "the run stopped after an ignored signal"
    kill -TERM "$pid"
    finish 20
    expect_code $((128 + $(kill -l TERM)))
    expect_left "$out" "$before"
    ;;
  *)
    number="$(kill -l "$case_name" 2>/dev/null)" || { echo "unknown case $case_name" >&2; exit 2; }
    ulimit -c 0
    start "${endless[@]}"
    eventually 20 half_written || { fail "the outputs never started"; exit 1; }
    kill -s "$case_name" "$pid"
    finish 20
    expect_code $((128 + number))
    expect_lines ""
    expect_left "$out" "$before"
    ;;
esac

finish_case
