# What the case scripts share, sourced after they set case_name: failures counted by fail(),
# eventually() to wait for a condition, and finish_case for the verdict.

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# True once COMMAND... succeeds, trying every tenth of a second for at most SECONDS, so that
# a loaded machine only makes the test slower.
eventually() {
  local seconds="$1" i
  shift
  for ((i = 0; i < seconds * 10; ++i)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Exit 1 if anything failed, else say the case passed.
finish_case() {
  [ "$failures" -eq 0 ] || exit 1
  echo "ok: $case_name"
}
