#!/usr/bin/env bash
# Starts korvel from its resource folder as a person would, checks its window, screenshots it,
# quits through "File" > "Exit" and checks the exit status.
set -euo pipefail
# A private display: other tests' windows must not be mistaken for ours.
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$1
out=$(mktemp -d /tmp/korvel-e2e-XXXXXX)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# X clients here sometimes find the server too busy to connect; a failed call did nothing.
retry() {
  for _ in $(seq 20); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

cd "$bin"
./korvel >"$out/stdout" 2>"$out/stderr" &
pid=$!

wid=""
for _ in $(seq 200); do
  wid=$(xdotool search --onlyvisible --name '^Korvel$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || fail "korvel exited early: $(cat "$out/stderr")"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window titled Korvel"

geometry=$(retry xdotool getwindowgeometry --shell "$wid")
eval "$geometry"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 625 ] || fail "window is ${WIDTH}x${HEIGHT}, not 800x625"

# Screenshots of the whole screen until the window shows its first frame: the model view's scene
# (not one flat colour) and the menu bar (light grey with the dark text of "File" at its left).
# The views and the widgets draw separately, and how long it takes depends on the machine and
# the build (sanitizers are slow); a fixed pause was either too short or wasted.
view=0
menu="0 0"
shown() {
  awk -v s="$view" 'BEGIN { exit !(s > 0.01) }' || return 1
  read -r dark light <<<"$menu"
  [ "${dark%.*}" -lt 100 ] && [ "${light%.*}" -gt 200 ]
}
for _ in $(seq 120); do
  if import -window root "$out/screen.png" 2>/dev/null && [ -s "$out/screen.png" ]; then
    view=$(convert "$out/screen.png" -crop "550x350+$((X + 250))+$((Y + 25))" +repage -format '%[fx:standard_deviation]' info:)
    menu=$(convert "$out/screen.png" -crop "40x25+$X+$Y" +repage -format '%[fx:minima.intensity*255] %[fx:maxima.intensity*255]' info:)
    shown && break
  fi
  kill -0 "$pid" 2>/dev/null || fail "korvel exited early: $(cat "$out/stderr")"
  sleep 0.5
done
[ -s "$out/screen.png" ] || fail "no screenshot"
awk -v s="$view" 'BEGIN { exit !(s > 0.01) }' || fail "the model view is blank ($view)"
shown || fail "no menu bar text at the top left ($menu)"

# "File" > "Exit": open the menu with a click, walk down to its tenth item, choose it.
top_levels() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l; }
before=$(top_levels)
retry xdotool mousemove --sync $((X + 15)) $((Y + 12)) click 1
# The menu is open when its windows are there.
for _ in $(seq 100); do
  [ "$(top_levels)" -gt "$before" ] && break
  sleep 0.1
done
for _ in $(seq 10); do retry xdotool key Down; done
sleep 0.2
retry xdotool key Return

# The leak check at exit takes a while in a sanitizer build.
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  fail "korvel did not exit through File > Exit"
fi
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS"
