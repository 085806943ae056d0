#!/usr/bin/env bash
# "Save Movie Frames" in the real program: while the frames render, "Cancel" is clicked; the
# rendering stops with the frames so far on disk and the window comes back to its size.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

start_korvel "$bin/korvel" "$bin" movie
geometry_of "$wid"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 645 ] || fail "window is ${WIDTH}x${HEIGHT}, not 800x645"
wait_for_scene movie "$out/start.png"

# A movie long enough that it is still rendering when "Cancel" is clicked, however fast frames
# are written: "File" > "Set Movie Length" (the seventh item), 200 s instead of 20 (4,800
# frames at 24 per second). (Not the point clicked next: a move onto where the pointer already
# is would never be reported.)
click_at $((X + 20)) $((Y + 12))
sleep 0.5
for _ in $(seq 8); do retry xdotool key Down; done
retry xdotool key Return
an_alert "movie length prompt"
sleep 0.3
retry xdotool key BackSpace BackSpace 2 0 0 Return
windows_closed "movie length prompt"

# "File" > "Save Movie Frames", the fifth item.
save_movie_frames "$out/take.png"

# 4,800 frames when left alone.
for _ in $(seq 200); do
  [ -e "$out/take0000.png" ] && break
  sleep 0.1
done
[ -e "$out/take0000.png" ] || fail "no frame was written: $(cat "$out/movie.stderr")"
sleep 1
geometry_of "$wid"
[ "$WIDTH" = 720 ] && [ "$HEIGHT" = 505 ] || fail "rendering window is ${WIDTH}x${HEIGHT}"
retry import -window root "$out/rendering.png"
# The progress row is drawn: the bar's blue across part of the strip at the top.
blue=$(convert "$out/rendering.png" -crop "500x10+$((X + 160))+$((Y + 7))" +repage \
  -fx 'b > 0.6 && r < 0.4 ? 1 : 0' -format '%[fx:mean]' info:)
awk -v b="$blue" 'BEGIN { exit !(b > 0.01) }' || fail "no progress bar drawn ($blue)"

# "Cancel" sits at the right end of the progress row.
click_at $((X + WIDTH - 30)) $((Y + 12))
for _ in $(seq 100); do
  geometry_of "$wid"
  [ "$WIDTH" = 800 ] && break
  sleep 0.1
done
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 645 ] || fail "window not restored: ${WIDTH}x${HEIGHT}"
sleep 1
frames=$(find "$out" -name 'take*.png' | wc -l)
[ "$frames" -gt 0 ] && [ "$frames" -lt 2400 ] || fail "$frames frames on disk, not far fewer than 4800"
kill -0 "$pid" 2>/dev/null || fail "korvel ended"
echo "PASS ($frames of 4800 frames)"
