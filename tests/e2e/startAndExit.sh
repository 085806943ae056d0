#!/usr/bin/env bash
# Starts korvel from its resource folder as a person would, checks its window, screenshots it,
# quits through "File" > "Exit" and checks the exit status.
set -euo pipefail
# A private display: other tests' windows must not be mistaken for ours.
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

start_korvel "$bin/korvel" "$bin" start
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 645 ] || fail "window is ${WIDTH}x${HEIGHT}, not 800x645"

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
  kill -0 "$pid" 2>/dev/null || fail "korvel exited early: $(cat "$out/start.stderr")"
  sleep 0.5
done
[ -s "$out/screen.png" ] || fail "no screenshot"
awk -v s="$view" 'BEGIN { exit !(s > 0.01) }' || fail "the model view is blank ($view)"
shown || fail "no menu bar text at the top left ($menu)"

exit_through_menu start
echo "PASS"
