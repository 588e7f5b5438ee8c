#!/bin/bash
# Every command line of the menu entries, the main one and each action's, is one the program
# takes: run headless to its first retrace (exit 124), never refused (exit 2).
# Usage: entries_run_test.sh PROGRAMS_DIR ENTRY.desktop...
set -uo pipefail
programs="$1"
shift
status=0
checked=0
for entry in "$@"; do
  while IFS= read -r line; do
    read -r -a words <<<"${line#Exec=}"
    program="$programs/${words[0]}"
    output="$(env ZENDOK_DISPLAY=headless ZENDOK_LIMIT=1f "$program" "${words[@]:1}" 2>&1 </dev/null)"
    code=$?
    checked=$((checked + 1))
    if [ "$code" != 124 ]; then
      echo "FAIL: ${entry##*/}: $line: exit code $code: $output"
      status=1
    fi
  done < <(grep '^Exec=' "$entry")
done
[ "$checked" -ge 6 ] || { echo "FAIL: only $checked command lines found"; status=1; }
exit "$status"
