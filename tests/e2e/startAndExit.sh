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
# The program keeps preferences in the user's folder: a home of the test's own.
export HOME="$out/home"
mkdir -p "$HOME"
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

# Let the first frames draw, then take a screenshot of the whole screen.
sleep 1
retry import -window root "$out/screen.png"
[ -s "$out/screen.png" ] || fail "no screenshot"

# The menu bar: light grey background with the dark text of "File" at its left.
menu=$(convert "$out/screen.png" -crop "40x25+$X+$Y" +repage -format '%[fx:minima.intensity*255] %[fx:maxima.intensity*255]' info:)
read -r dark light <<<"$menu"
[ "${dark%.*}" -lt 100 ] && [ "${light%.*}" -gt 200 ] || fail "no menu bar text at the top left ($menu)"
# The model view to the right of the panel shows the scene: not one flat colour.
view=$(convert "$out/screen.png" -crop "550x350+$((X + 250))+$((Y + 25))" +repage -format '%[fx:standard_deviation]' info:)
awk -v s="$view" 'BEGIN { exit !(s > 0.01) }' || fail "the model view is blank ($view)"

# "File" > "Exit": open the menu with a click, walk down to its twelfth item, choose it.
retry xdotool mousemove --sync $((X + 15)) $((Y + 12)) click 1
sleep 0.5
for _ in $(seq 12); do retry xdotool key Down; done
sleep 0.2
retry xdotool key Return

for _ in $(seq 100); do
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
