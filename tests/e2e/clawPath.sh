#!/usr/bin/env bash
# View > "Show Claw Path" in the real program, chosen as a person does (a click on "View", the
# arrow keys, Return): the model view shows the claw's path of the sample "armReach.ani" over the
# scene, and choosing the item again takes it away.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

(cd "$bin" && exec ./korvel samples/armReach.ani) >"$out/path.stdout" 2>"$out/path.stderr" &
pid=$!
wid=$(window_named '^Korvel - armReach\.ani$') || fail "no window titled 'Korvel - armReach.ani'"
geometry_of "$wid"
wait_for_scene path "$out/scene.png"

# "View" > the item after the eight above it.
toggle_path() {
  local before
  before=$(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l)
  click_at $((X + 110)) $((Y + 12))
  for _ in $(seq 50); do
    [ "$(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l)" -gt "$before" ] && break
    sleep 0.1
  done
  for _ in $(seq 9); do retry xdotool key Down; done
  sleep 0.2
  retry xdotool key Return
  sleep 0.5
}
# Pixels of the path's orange dots in a picture.
orange() {
  convert "$1" -fuzz 3% -fill '#00ff00' -opaque '#ff8c00' -fill black +opaque '#00ff00' \
    -format '%[fx:round(mean.g*w*h)]' info:
}

toggle_path
model_view "$out/path.png"
scene_dots=$(orange "$out/scene.png")
path_dots=$(orange "$out/path.png")
[ $((path_dots - scene_dots)) -gt 100 ] ||
  fail "the path's dots do not show: $path_dots orange pixels with it, $scene_dots without"
changed=$(compare -metric AE "$out/scene.png" "$out/path.png" null: 2>&1 || true)
[ "${changed%%.*}" -gt 200 ] || fail "the view hardly changed with the path: $changed pixels"

toggle_path
model_view "$out/again.png"
same_picture "path hidden again" "$out/scene.png" "$out/again.png"
[ "$(orange "$out/again.png")" -le $((scene_dots + 5)) ] || fail "dots left after hiding the path"

exit_through_menu path
echo "PASS: the claw's path shows and hides from the View menu"
