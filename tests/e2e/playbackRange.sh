#!/usr/bin/env bash
# The playback range in the real program: Right steps to frame 10, [ starts the range there,
# four more Rights and ] end it at frame 14; "Save Movie Frames" then writes those five frames
# only, and the window comes back to its size.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

start_korvel "$bin/korvel" "$bin" range
geometry_of "$wid"
wait_for_scene range "$out/start.png"

# A key press in the program's window: the pointer rests over the model view.
press() { retry xdotool key --delay 30 "$@"; sleep 0.2; }
retry xdotool mousemove --sync $((X + 520)) $((Y + 200))
press $(for _ in $(seq 10); do printf 'Right '; done)
press bracketleft
press Right Right Right Right
press bracketright

# "File" > "Save Movie Frames", the fifth item.
save_movie_frames "$out/part.png"

for _ in $(seq 300); do
  [ -e "$out/part0004.png" ] && break
  sleep 0.1
done
[ -e "$out/part0004.png" ] || fail "the range's last frame was not written: $(cat "$out/range.stderr")"
for _ in $(seq 100); do
  geometry_of "$wid"
  [ "$WIDTH" = 800 ] && break
  sleep 0.1
done
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 645 ] || fail "window not restored: ${WIDTH}x${HEIGHT}"
sleep 1
frames=$(find "$out" -name 'part*.png' | wc -l)
[ "$frames" = 5 ] || fail "$frames frames on disk, not the range's 5"
kill -0 "$pid" 2>/dev/null || fail "korvel ended"
echo "PASS ($frames frames of the range 10 to 14)"
