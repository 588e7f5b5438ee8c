#!/usr/bin/env bash
# The intro script as a user meets it: its usage, what it says to a wrong command, that
# settings paths mean the caller's folder, DOSBox without and with a display, two first runs
# at once in a fresh clone, its package lists, and what it does with missing packages and with
# the test command's arguments.
#
#   intro_script_test.sh CASE SOURCE_DIR
set -uo pipefail

case_name="$1"
intro="$2/intro"

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 3' INT TERM HUP

source "$(dirname "${BASH_SOURCE[0]}")/../support/case_checks.sh"

# Runs the script with WORDS from the folder $work/caller, standard input from /dev/null;
# leaves the exit code in $code and the output in $work/out and $work/err.
run_intro() {
  mkdir -p "$work/caller"
  (cd "$work/caller" && timeout 120 "$intro" "$@" </dev/null >"$work/out" 2>"$work/err")
  code=$?
}

lines() { wc -l <"$1" | tr -d ' '; }

# A copy of the script in a tree of its own, run with stand-ins first on PATH that write what
# they were asked to $work/calls: dpkg-query reports every package installed but those in
# $work/missing, and apt-get, sudo, cmake, ctest and npm do nothing else.
fake_tree() {
  mkdir -p "$work/tree" "$work/bin"
  cp "$intro" "$2/package-lock.json" "$work/tree/"
  : >"$work/missing"
  : >"$work/calls"
  local tool
  for tool in apt-get sudo cmake ctest; do
    printf '#!/bin/sh\necho "%s $*" >>"$CALLS"\n' "$tool" >"$work/bin/$tool"
  done
  cat >"$work/bin/npm" <<'NPM'
#!/bin/sh
[ "$1" != ci ] || mkdir -p node_modules
echo "npm $*" >>"$CALLS"
NPM
  cat >"$work/bin/dpkg-query" <<'QUERY'
#!/bin/sh
for package; do :; done
grep -qx "$package" "$MISSING" && exit 1
printf 'install ok installed'
QUERY
  chmod +x "$work/bin"/*
}

# Runs the copied script with the stand-ins, from $work/caller; as run_intro.
run_fake() {
  mkdir -p "$work/caller"
  (cd "$work/caller" && PATH="$work/bin:$PATH" CALLS="$work/calls" MISSING="$work/missing" timeout 60 "$work/tree/intro" "$@" </dev/null >"$work/out" 2>"$work/err")
  code=$?
}


case "$case_name" in
  help)
    run_intro --help
    [ "$code" -eq 0 ] || fail "--help: exit code $code"
    grep -q '^usage: ./intro run NAME' "$work/out" || fail "--help: no usage on standard output"
    [ -s "$work/err" ] && fail "--help: wrote to standard error: $(cat "$work/err")"
    ;;
  wrong)
    # Each wrong command: exit code 2, nothing on standard output, and its first line says
    # what was wrong.
    check_wrong() {
      local expected="$1"
      shift
      run_intro "$@"
      [ "$code" -eq 2 ] || fail "$*: exit code $code, not 2"
      [ -s "$work/out" ] && fail "$*: wrote to standard output"
      head -n 1 "$work/err" | grep -qF "$expected" || fail "$*: first line \"$(head -n 1 "$work/err")\" lacks \"$expected\""
    }
    check_wrong 'unknown command "play"' play zendok
    check_wrong 'run needs the name of an intro: lumora vusk zendok' run
    check_wrong 'no intro named "doom"' run doom
    check_wrong 'run takes one intro name, not 2' run zendok vusk
    check_wrong 'deps: no command "play"' deps play
    check_wrong 'deps takes at most one command, not 2' deps run test
    check_wrong 'web takes no arguments' web 8080
    check_wrong 'windows takes no arguments' windows x86
    check_wrong 'install takes the one folder to install into' install
    check_wrong 'install takes the one folder to install into' install a b
    touch "$work/caller/a-file"
    check_wrong 'install: a-file is not a folder' install a-file
    run_intro
    [ "$code" -eq 2 ] && grep -q '^usage:' "$work/err" || fail "no command: exit code $code, no usage on standard error"
    ;;
  relative-paths)
    # A capture and a trace named relative to the caller's folder land there; a program that
    # is built already is run without a word about building.
    run_intro_headless() {
      ZENDOK_DISPLAY=headless ZENDOK_TIME=12:00 ZENDOK_KEYS=1s:space ZENDOK_CAPTURE=last.png \
        ZENDOK_TRACE=sub/run.trace run_intro run zendok
    }
    mkdir -p "$work/caller/sub"
    run_intro_headless
    [ "$code" -eq 0 ] || fail "exit code $code: $(cat "$work/err")"
    [ "$(head -c 8 "$work/caller/last.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
      fail "no PNG in the caller's folder"
    tail -n 1 "$work/caller/sub/run.trace" | grep -q ' exit 0$' || fail "no trace in the caller's sub-folder"
    [ -s "$work/err" ] && fail "said something with nothing to build: $(cat "$work/err")"
    ls "$2"/last.png "$2"/sub 2>/dev/null && fail "wrote into the checkout"
    ;;
  dos-without-display)
    # Refused before anything runs or installs: one line, exit code 2, nothing on the
    # terminal's standard output (no screen switch, no cursor change).
    env -u DISPLAY -u WAYLAND_DISPLAY bash -c 'cd "$1" && exec timeout 20 "$2" dos zendok </dev/null >"$3/out" 2>"$3/err"' \
      _ "$work" "$intro" "$work"
    code=$?
    [ "$code" -eq 2 ] || fail "exit code $code, not 2"
    [ -s "$work/out" ] && fail "wrote to standard output: $(od -c "$work/out" | head -n 3)"
    [ "$(lines "$work/err")" -eq 1 ] || fail "not one line: $(cat "$work/err")"
    grep -q 'DISPLAY' "$work/err" || fail "does not say that a display is missing: $(cat "$work/err")"
    grep -q $'\e' "$work/err" && fail "escape sequences on standard error"
    ;;
  dos-home)
    # With a display (an Xvfb of the test's own): DOSBox runs NAME.COM from a configuration
    # of its own and stays at its prompt until the user types exit; nothing is written under
    # HOME, its temporary folder goes, and its chatter stays off the terminal.
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    has_display() { [ -s "$work/display" ]; }
    eventually 15 has_display || { fail "Xvfb did not start"; exit 1; }
    display=":$(head -n 1 "$work/display")"
    mkdir -p "$work/home" "$work/tmp"
    (cd "$work" && DISPLAY="$display" HOME="$work/home" TMPDIR="$work/tmp" timeout 100 "$intro" dos lumora \
      </dev/null >"$work/out" 2>"$work/err") &
    intro_pid=$!
    focused() { DISPLAY="$display" timeout 5 xdotool search --limit 1 --class dosbox windowfocus --sync >/dev/null 2>&1; }
    eventually 30 focused || fail "no DOSBox window came up"
    # "exit" and Enter, each key held 100 ms, until DOSBox has gone: the first letter typed
    # while lumora runs ends its cycle and is taken by it; a whole word at the prompt leaves.
    gone() { ! kill -0 "$intro_pid" 2>/dev/null; }
    for ((round = 0; round < 20; ++round)); do
      for key in e x i t Return; do
        DISPLAY="$display" xdotool keydown "$key" sleep 0.1 keyup "$key" sleep 0.05 2>/dev/null
      done
      eventually 3 gone && break
    done
    wait "$intro_pid"
    code=$?
    [ "$code" -eq 0 ] || fail "exit code $code: $(cat "$work/err")"
    [ -z "$(ls -A "$work/home")" ] || fail "written under HOME: $(cd "$work/home" && find . | head)"
    [ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left: $(cd "$work/tmp" && find . | head)"
    [ -s "$work/out" ] && fail "DOSBox's chatter reached standard output: $(head -n 3 "$work/out")"
    # The script's own lines only (one more when it had to build the DOS programs first).
    grep -v '^intro: ' "$work/err" >&2 && fail "more than the script's lines on standard error"
    grep -q '^intro: LUMORA.COM in DOSBox' "$work/err" || fail "no word on how to leave: $(cat "$work/err")"
    ;;
  concurrent-first-builds)
    # Two ./intro run at once in a clone nothing was built in: the second waits for the
    # first's build instead of building into the same folder beside it, and both play.
    git clone -q "$2" "$work/clone" || { fail "git clone failed"; exit 1; }
    for run in 1 2; do
      (cd "$work/clone" && ZENDOK_DISPLAY=headless ZENDOK_TIME=12:00 ZENDOK_KEYS=1s:space \
        ZENDOK_TRACE="$work/run$run.trace" timeout 600 ./intro run zendok </dev/null >"$work/out$run" 2>"$work/err$run") &
      pids[run]=$!
    done
    for run in 1 2; do
      wait "${pids[run]}"
      code=$?
      [ "$code" -eq 0 ] || fail "run $run: exit code $code: $(cat "$work/err$run")"
      tail -n 1 "$work/run$run.trace" | grep -q ' exit 0$' || fail "run $run: the intro did not play to its end"
    done
    [ -e "$work/clone/build/release/.intro-build.lock" ] || fail "no lock in the build folder"
    ;;
  deps)
    # Each command's list: one package a line, no repeats; what playing needs is in every
    # list, and all the lists together are ./intro deps.
    run_intro deps
    [ "$code" -eq 0 ] || fail "deps: exit code $code: $(cat "$work/err")"
    cp "$work/out" "$work/all"
    [ "$(lines "$work/all")" -gt 0 ] || fail "deps: no packages"
    run_intro deps run
    cp "$work/out" "$work/run"
    grep -qx libsdl2-dev "$work/run" || fail "deps run lacks libsdl2-dev: $(tr '\n' ' ' <"$work/run")"
    : >"$work/union"
    for command in run test bench dos web package windows; do
      run_intro deps "$command"
      [ "$code" -eq 0 ] || fail "deps $command: exit code $code: $(cat "$work/err")"
      [ -s "$work/err" ] && fail "deps $command: wrote to standard error: $(cat "$work/err")"
      grep -qvE '^[a-z0-9][a-z0-9.+-]+$' "$work/out" && fail "deps $command: not one package name a line: $(grep -vE '^[a-z0-9][a-z0-9.+-]+$' "$work/out")"
      [ -n "$(sort "$work/out" | uniq -d)" ] && fail "deps $command: repeats $(sort "$work/out" | uniq -d)"
      [ -n "$(comm -23 <(sort "$work/run") <(sort "$work/out"))" ] &&
        fail "deps $command lacks what playing needs: $(comm -23 <(sort "$work/run") <(sort "$work/out") | tr '\n' ' ')"
      cat "$work/out" >>"$work/union"
    done
    [ "$(sort -u "$work/union")" = "$(sort "$work/all")" ] || fail "deps is not the union of the commands' lists"
    for pair in "test xvfb" "test libgtest-dev" "bench caca-utils" "dos dosbox" "windows mingw-w64" "web emscripten" "package dpkg-dev"; do
      read -r command package <<<"$pair"
      run_intro deps "$command"
      grep -qx "$package" "$work/out" || fail "deps $command lacks $package"
    done
    ;;
  no-apt)
    # INTRO_NO_APT=1: the missing packages named in one line, exit code 2, and nothing
    # installed or built; without it they are installed and the build goes on.
    fake_tree "$@"
    printf '%s\n' libsdl2-dev pcf2bdf >"$work/missing"
    INTRO_NO_APT=1 run_fake run zendok
    [ "$code" -eq 2 ] || fail "INTRO_NO_APT=1: exit code $code, not 2"
    [ "$(lines "$work/err")" -eq 1 ] || fail "INTRO_NO_APT=1: not one line: $(cat "$work/err")"
    grep -q '^intro: missing Debian packages: libsdl2-dev pcf2bdf (INTRO_NO_APT=1' "$work/err" ||
      fail "INTRO_NO_APT=1 said: $(cat "$work/err")"
    [ -s "$work/calls" ] && fail "INTRO_NO_APT=1 still ran: $(cat "$work/calls")"
    run_fake run zendok
    grep -qE '^(sudo )?apt-get .*install -y libsdl2-dev pcf2bdf$' "$work/calls" || fail "no apt-get install of the two: $(cat "$work/calls")"
    grep -q '^cmake --build' "$work/calls" || fail "did not build after installing: $(cat "$work/calls")"
    ;;
  test-arguments)
    # ./intro test hands its arguments to ctest, after its own.
    fake_tree "$@"
    run_fake test -L unit -R 'Pause|Fade'
    [ "$code" -eq 0 ] || fail "exit code $code: $(cat "$work/err")"
    grep -qx 'ctest --preset release -j [0-9]* -L unit -R Pause|Fade' "$work/calls" ||
      fail "ctest was not given the arguments: $(cat "$work/calls")"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

finish_case
