#!/usr/bin/env bash
# The .mp4 plays in a browser as it is: a headless chromium opens a page that plays a
# recording of zendok and reports its size once it has played half a second of it.
#
#   browser_plays_test.sh ZENDOK CHROMIUM
set -uo pipefail

case_name="the .mp4 plays in chromium"
zendok="$(realpath "$1")"
chromium="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../support/case_checks.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && env ZENDOK_DISPLAY=headless ZENDOK_TIME=21:47:05.33 ZENDOK_KEYS=1s:space ZENDOK_CAPTURE=run.mp4 "$zendok") ||
  { fail "the recording failed"; exit 1; }
cat >"$work/play.html" <<'PAGE'
<!doctype html><body><video id="v" src="run.mp4" muted></video><script>
const v = document.getElementById('v');
const say = (what) => { if (!document.body.dataset.result) document.body.dataset.result = what; };
v.addEventListener('error', () => say('error ' + (v.error && v.error.code)));
v.addEventListener('timeupdate', () => { if (v.currentTime > 0.5) say('played ' + v.videoWidth + 'x' + v.videoHeight); });
v.play().catch((e) => say('refused ' + e));
</script></body>
PAGE
# Root runs chromium without its sandbox, as the browser tests do (tools/web/browsers.mjs).
sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
result="$(timeout 120 "$chromium" --headless=new "${sandbox[@]}" --disable-gpu --no-first-run --disable-extensions \
  --disable-background-networking --user-data-dir="$work/profile" --autoplay-policy=no-user-gesture-required \
  --virtual-time-budget=20000 --dump-dom "file://$work/play.html" 2>"$work/chromium.log" | grep -o 'data-result="[^"]*"')"
[ "$result" = 'data-result="played 1440x1080"' ] ||
  fail "chromium says ${result:-nothing}; its last lines: $(tail -n 5 "$work/chromium.log" | tr '\n' ' ')"
finish_case
