#!/usr/bin/env bash
# The keyboard in the real program, as a person uses it: Right steps to 1 s, a slider of the
# Robot Arm's panel poses the arm, K keys it, Ctrl+Z and Ctrl+Shift+Z undo and redo it (the title
# shows it), Ctrl+S saves the script in place, Space plays and stops. The saved script holds the
# key at 1 s; the preferences file in the test's own home remembers the script and the window.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

# A script of the default animation: 47 curves without keys.
{
  printf '20\n720\n480\n24\n47\n'
  for _ in $(seq 47); do printf '0\n0\n20\n0\n'; done
} >"$out/pose.ani"

(cd "$bin" && exec ./korvel "$out/pose.ani") >"$out/keys.stdout" 2>"$out/keys.stderr" &
pid=$!
wid=""
for _ in $(seq 300); do
  wid=$(xdotool search --onlyvisible --name '^Korvel - pose\.ani$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || fail "korvel exited early: $(cat "$out/keys.stderr")"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window titled 'Korvel - pose.ani'"
geometry_of "$wid"
wait_for_scene keys "$out/start.png"

title() { retry xdotool getwindowname "$wid"; }
titleIs() {
  for _ in $(seq 50); do
    [ "$(title)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# A key press in the program's window: the pointer rests over it, as a person's hand would.
press() { retry xdotool key --delay 30 "$@"; sleep 0.2; }
# Curve k's block of a script (type, count, points, length, wrap), one number per line.
curveBlock() {
  awk -v want="$2" 'NR <= 5 { next }
    { v[++n] = $0 }
    END {
      i = 1
      for (k = 0; k < 47; k++) {
        c = v[i + 1]; last = i + 2 + 2 * c + 1
        if (k == want) { for (j = i; j <= last; j++) print v[j] }
        i = last + 1
      }
    }' "$1"
}

# Right, 24 times: frame 24, one second in.
retry xdotool mousemove --sync $((X + 520)) $((Y + 200))
press $(for _ in $(seq 24); do printf 'Right '; done)

# The "Modeler" tab, the "Robot Arm" group, and its first slider ("base rotation (theta)")
# dragged to the right.
click_at $((X + 95)) $((Y + 37))
sleep 0.3
click_at $((X + 70)) $((Y + 121))
sleep 0.5
retry xdotool mousemove --sync $((X + 135)) $((Y + 181))
xdotool mousedown 1
sleep 0.15
for dx in 10 20 30 40 50; do
  retry xdotool mousemove --sync $((X + 135 + dx)) $((Y + 181))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.3

# K keys the pose: an undoable change.
press k
titleIs "Korvel - pose.ani *" || fail "after K the title is '$(title)'"
press ctrl+z
titleIs "Korvel - pose.ani" || fail "after Ctrl+Z the title is '$(title)'"
press ctrl+shift+z
titleIs "Korvel - pose.ani *" || fail "after Ctrl+Shift+Z the title is '$(title)'"
press ctrl+s
titleIs "Korvel - pose.ani" || fail "after Ctrl+S the title is '$(title)'"
[ -z "$(other_windows)" ] || fail "Ctrl+S asked for a name although the script has one"

# The saved script: theta (curve 27) has one key at 1 s, its value to the right of 0.
block=$(curveBlock "$out/pose.ani" 27 | tr '\n' ' ')
read -r type count time value rest <<<"$block"
[ "$count" = 1 ] || fail "theta has $count keys in the saved script: $block"
[ "$time" = 1 ] || fail "the key is at $time s, not at frame 24 (1 s): $block"
awk -v v="$value" 'BEGIN { exit !(v > 5) }' || fail "the key's value is $value: $block"

# Space plays: the scene moves on (the camera is still, the arm's curve is flat, so look at the
# time slider's knob), and Space stops it.
retry import -window root -crop "155x20+$((X + 640))+$((Y + 600))" +repage "$out/before.png"
press space
sleep 1
press space
retry import -window root -crop "155x20+$((X + 640))+$((Y + 600))" +repage "$out/after.png"
moved=$(compare -metric AE "$out/before.png" "$out/after.png" null: 2>&1 || true)
[ "${moved%% *}" -gt 0 ] || fail "Space did not play: the time slider stayed"

# "File" > "Exit": no question, the script is saved.
exit_through_menu keys

# The preferences of this home: the script is recent, the window's size kept.
prefs="$HOME/.fltk/korvel/korvel.prefs"
[ -f "$prefs" ] || fail "no preferences file"
grep -qx "recentScript1:$out/pose.ani" "$prefs" || fail "the script is not recent: $(cat "$prefs")"
grep -qx "windowWidth:800" "$prefs" || fail "the window's width is not kept: $(cat "$prefs")"
echo "PASS"
