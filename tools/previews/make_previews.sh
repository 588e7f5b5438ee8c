#!/usr/bin/env bash
# Regenerates the pictures of lumora and vusk under docs/: each stored picture file as ansilove
# renders it, and beside it the picture as our own scan-out shows it on the first retrace,
# before the first fade step has changed a palette entry.
#
#   tools/previews/make_previews.sh [BUILD_DIR]     (default: build/previews)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/previews}"

command -v ansilove >/dev/null || { echo "make_previews: ansilove is not installed" >&2; exit 2; }

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target lumora vusk >/dev/null

for name in lumora vusk; do
  ansilove -q -c 80 -b 9 -o "$root/docs/$name-ansilove.png" "$root/fade/art/$name.bin"
  # The run stops at its limit (exit code 124) after one retrace; the PNG is its last picture.
  status=0
  ZENDOK_DISPLAY=headless ZENDOK_LIMIT=1f ZENDOK_CAPTURE="$root/docs/$name-scanout.png" \
    "$build/programs/$name" >/dev/null 2>&1 || status=$?
  if [ "$status" -ne 124 ] && [ "$status" -ne 0 ]; then
    echo "make_previews: $name ended with exit code $status" >&2
    exit 1
  fi
done
echo "make_previews: docs/{lumora,vusk}-{ansilove,scanout}.png written"
