# How a run ended and what it leaves in its folder, for the shell tests of the ways a run
# ends: sourced.
#
#   finish SECONDS            waits at most SECONDS for the run the script started in the
#                             background as $pid to end, and sets code to its exit status;
#                             the case stops there if it does not end
#   expect_code CODE          the run's exit status was CODE
#   expect_lines NAME...      its standard error, kept in $work/stderr, is exactly one line
#                             for each NAME, starting with it (none: nothing at all)
#   listing FOLDER            every entry below FOLDER: path, type and size, sorted
#   complete PATH             whether PATH is a whole output: a GIF, a PNG, a trace, or a
#                             folder of pictures (PATH/) numbered from 000001 without a gap,
#                             a video (.mkv, .mp4) the ffprobe program reads through
#   expect_left FOLDER BEFORE [OUTPUT...]
#                             FOLDER holds what the BEFORE listing held and, beyond that,
#                             exactly the named outputs, each complete (none named: nothing new)
#
# Failures go through the sourcing script's fail function.

finish() {
  local seconds="$1" i
  for ((i = 0; i < seconds * 20; ++i)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      code=$?
      pid=""
      return 0
    fi
    sleep 0.05
  done
  fail "the run did not end within $seconds s"
  exit 1
}

expect_code() { [ "$code" = "$1" ] || fail "exit status $code, not $1"; }

expect_lines() {
  local expected="$*" got
  got="$(cut -d: -f1 "$work/stderr" | tr '\n' ' ' | sed 's/ $//')"
  [ "$got" = "$expected" ] || { fail "standard error names \"$got\", not \"$expected\""; cat "$work/stderr" >&2; }
}

listing() { (cd "$1" && find . -mindepth 1 -printf '%p %y %s\n' | LC_ALL=C sort); }

# The last trace line's retrace: how many pictures the run had.
trace_retraces() { tail -n 1 "$1" | cut -d' ' -f1; }

complete() {
  local path="$1"
  case "$path" in
    */)
      local folder="${path%/}" count=0 name expected
      [ -d "$folder" ] || return 1
      for name in $(cd "$folder" && ls -A | LC_ALL=C sort); do
        count=$((count + 1))
        expected="$(printf '%06d.png' "$count")"
        [ "$name" = "$expected" ] || return 1
        complete "$folder/$name" || return 1
      done
      [ "$count" -gt 0 ]
      ;;
    *.gif)
      [ "$(head -c 6 "$path" 2>/dev/null)" = GIF89a ] && [ "$(tail -c 1 "$path" | od -An -tx1 | tr -d ' ')" = 3b ]
      ;;
    *.png)
      [ "$(head -c 8 "$path" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] &&
        [ "$(tail -c 8 "$path" | head -c 4)" = IEND ]
      ;;
    *.mkv | *.mp4)
      ffprobe -v error -show_entries format=duration -of csv=p=0 "$path" 2>/dev/null | grep -Eq '^[0-9.]+$'
      ;;
    *.trace)
      tail -n 1 "$path" 2>/dev/null | grep -Eq '^[0-9]+ [0-9]+ exit [0-9]+$'
      ;;
    *)
      return 1
      ;;
  esac
}

expect_left() {
  local folder="$1" before="$2" output rest
  shift 2
  rest="$(listing "$folder")"
  for output in "$@"; do
    complete "$folder/$output" || fail "$output is not a whole output"
    # The output and, for a folder, what it holds, are what may be new.
    local name="./${output%/}"
    rest="$(printf '%s\n' "$rest" | awk -v name="$name" '$1 != name && index($1, name "/") != 1')"
  done
  if ! diff <(printf '%s\n' "$rest" | grep -v '^$') <(grep -v '^$' "$before") >&2; then
    fail "the folder holds more or less than before$([ $# -gt 0 ] && echo " and $*")"
  fi
}
