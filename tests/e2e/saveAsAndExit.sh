#!/usr/bin/env bash
# The file chooser in the real program: Ctrl+Shift+S opens it ("Save Animation Script As"), a
# typed name saves the script there, and "File" > "Exit" ends korvel with status 0. In the
# sanitizer build this is the run that checks what the chooser's libraries leave behind at exit.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

start_korvel "$bin/korvel" "$bin" saveas
wait_for_scene saveas "$out/start.png"

# The keys go to the window under the pointer, as a hand resting on it sends them.
retry xdotool mousemove --sync $((X + 520)) $((Y + 200))
retry xdotool key --delay 30 ctrl+shift+s
window_named 'Save Animation Script' >/dev/null || fail "Ctrl+Shift+S opened no chooser"
sleep 0.5
retry xdotool type --delay 20 "$out/saved.ani"
retry xdotool key Return
for _ in $(seq 100); do
  [ "$(retry xdotool getwindowname "$wid")" = "Korvel - saved.ani" ] && break
  sleep 0.1
done
[ "$(retry xdotool getwindowname "$wid")" = "Korvel - saved.ani" ] ||
  fail "the title after saving is '$(xdotool getwindowname "$wid")'"
[ "$(sed -n 5p "$out/saved.ani")" = 47 ] || fail "the saved script has no curves: $(head -n 5 "$out/saved.ani")"
windows_closed "the chooser"

exit_through_menu saveas
echo "PASS"
