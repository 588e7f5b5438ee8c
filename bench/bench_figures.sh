# What the whole-process benchmarks share, sourced by bench/*/run.sh before they check
# what they need: their lines on standard error, those checks, the CPU they read, the X
# server some run on, and their figures.

# The benchmark's name: the folder of the script that sources this file.
bench_name="$(basename "$(dirname "${BASH_SOURCE[1]}")")"
# say TEXT...: one line on standard error, after the benchmark's name.
say() { printf '%s: %s\n' "$bench_name" "$*" >&2; }
# need_built FILE...: each is a program of the build, else a line saying so, and exit 2.
need_built() {
  local needed
  for needed in "$@"; do
    [ -x "$needed" ] || { say "$needed is missing: build the release preset first"; exit 2; }
  done
}
# need_command COMMAND [PACKAGE]: COMMAND is on the PATH, else a line naming the Debian
# package that brings it, and exit 2.
need_command() { command -v "$1" >/dev/null || { say "$1 is missing${2:+ (Debian package $2)}"; exit 2; }; }

# cpu_ns PID: the nanoseconds every thread of the process has run, the first field of each
# thread's schedstat. Clock ticks of 10 ms would read a process that sleeps nearly always
# as 0.
cpu_ns() {
  local task total=0 ran rest
  [ -d "/proc/$1/task" ] || return 1
  for task in /proc/"$1"/task/*/schedstat; do
    read -r ran rest <"$task" 2>/dev/null || continue
    total=$((total + ran))
  done
  echo "$total"
}

# start_x_desktop WORK: an X server of the run's own (Xvfb picks a free display and writes
# its number to the descriptor handed to it) and a window manager, as on a desktop, once it
# manages the screen (a window mapped while it is still starting may never be shown);
# DISPLAY set to it, and both PIDs added to the caller's `pids`, for its clean-up.
start_x_desktop() {
  local number_fd
  exec {number_fd}>"$1/display"
  Xvfb -displayfd "$number_fd" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  pids+=($!)
  exec {number_fd}>&-
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || { say "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n1 "$1/display")"
  if command -v openbox >/dev/null && command -v xprop >/dev/null; then
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      sleep 0.1
    done
  fi
}

# spread FILE [COLUMN [DIVISOR]]: the min, median and max of COLUMN of FILE (the first unless
# given; "a+b" for the sum of columns), each divided by column DIVISOR when one is given.
spread() {
  awk -v fields="${2:-1}" -v divisor="${3:-0}" '{
      n = split(fields, parts, "+"); v = 0
      for (i = 1; i <= n; ++i) v += $(parts[i])
      printf "%.17g\n", divisor ? v / $(divisor) : v
    }' "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[1], v[int((NR + 1) / 2)], v[NR] }'
}
# median FILE [COLUMN [DIVISOR]]: the middle one of the same.
median() { spread "$@" | cut -d' ' -f2; }
# ... | fixed DIGITS: each number of the line with DIGITS decimals.
fixed() { awk -v digits="$1" '{ for (i = 1; i <= NF; ++i) printf "%." digits "f%s", $i, (i < NF ? " " : "\n") }'; }
# ratio A B: A / B with two decimals; when B is not above 0 there is no ratio, and it says so.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "(not measured: the floor or peer read 0)" }'; }
# times A B: the same ratio with its "x".
times() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "(not measured: the floor or peer read 0)" }'; }
# verdict VALUE TARGET: "met" when VALUE is at most TARGET, else "missed"; "not measured" when
# VALUE is no number.
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { if (r !~ /^[0-9.]+$/) print "not measured"; else print (r + 0 <= t + 0) ? "met" : "missed" }'; }
