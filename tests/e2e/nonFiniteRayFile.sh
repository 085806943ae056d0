#!/usr/bin/env bash
# A script whose base rotation is keyed at the ends of the float range: the curve overflows, and
# "Save Raytracer File" in the real program alerts instead of writing "nan" into the scene. The
# same script makes korvel-cli ray and curves fail with one line naming the curve.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

# 47 curves without points, except the 28th, "Robot Arm/base rotation (theta)".
{
  printf '1\n720\n480\n24\n47\n'
  for i in $(seq 47); do
    if [ "$i" = 28 ]; then printf '0\n2\n0\n-3.4e38\n1\n3.4e38\n1\n0\n'; else printf '0\n0\n1\n0\n'; fi
  done
} >"$out/huge.ani"

status=0
"$bin/korvel-cli" ray "$out/huge.ani" --frame 12 >"$out/cli.ray" 2>"$out/cli.err" || status=$?
[ "$status" = 1 ] || fail "korvel-cli ray exited $status"
[ ! -s "$out/cli.ray" ] || fail "korvel-cli ray printed: $(head -c 200 "$out/cli.ray")"
[ "$(wc -l <"$out/cli.err")" = 1 ] || fail "korvel-cli ray said: $(cat "$out/cli.err")"
grep -q 'curve "Robot Arm/base rotation (theta)" is not a finite number at time 0.5' "$out/cli.err" ||
  fail "korvel-cli ray said: $(cat "$out/cli.err")"
status=0
"$bin/korvel-cli" curves "$out/huge.ani" >"$out/curves.csv" 2>"$out/curves.err" || status=$?
[ "$status" = 1 ] && [ ! -s "$out/curves.csv" ] || fail "korvel-cli curves exited $status"
grep -q 'curve "Robot Arm/base rotation (theta)"' "$out/curves.err" || fail "curves said: $(cat "$out/curves.err")"

(cd "$bin" && exec ./korvel "$out/huge.ani") >"$out/huge.stdout" 2>"$out/huge.stderr" &
pid=$!
wid=""
for _ in $(seq 600); do
  wid=$(xdotool search --onlyvisible --name '^Korvel - huge\.ani$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || fail "korvel exited early: $(cat "$out/huge.stderr")"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window titled 'Korvel - huge.ani'"
geometry_of "$wid"
wait_for_scene huge "$out/start.png"
no_alert huge

# At the start the curve holds its first key; "Go to End" (Shift+Right) moves to where it has
# overflowed. The key goes to the window under the pointer: a click on the "Playback" label.
click_at $((X + 290)) $((Y + 608))
retry xdotool key shift+Right
sleep 0.5

# "File" > "Save Raytracer File", the first item.
click_at $((X + 15)) $((Y + 12))
sleep 0.5
retry xdotool key Down
retry xdotool key Return
window_named 'Save Raytracer File' >/dev/null || fail "no file chooser"
sleep 0.5
retry xdotool type --delay 20 "$out/arm.ray"
retry xdotool key Return
# The chooser closes and the alert takes its place.
for _ in $(seq 100); do
  xdotool search --onlyvisible --name 'Save Raytracer File' >/dev/null 2>&1 || break
  sleep 0.1
done
an_alert "the scene with a number that is not finite"
sleep 0.5
retry xdotool key Return
windows_closed "the alert"
kill -0 "$pid" 2>/dev/null || fail "korvel ended"
[ ! -e "$out/arm.ray" ] || fail "the scene file was written: $(head -c 200 "$out/arm.ray")"
ls "$out" | grep -q '^arm\.ray.' && fail "a temporary file was left: $(ls "$out")"
stop_korvel
echo "PASS"
