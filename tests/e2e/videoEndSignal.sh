#!/usr/bin/env bash
# A video rendering in the real window when an end signal comes (SIGTERM, sent by kill): korvel
# ends with that signal's status and leaves no temporary file, and no video, behind.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

mkdir "$out/movies"
start_korvel "$bin/korvel" "$bin" video
wait_for_scene video "$out/start.png"
# Long enough to be rendering still when the signal comes: 9 s.
set_movie_length 9

# "File" > "Save Movie Frames" (the fifth item); in its chooser the third file type, MP4 (the
# type list at the bottom right, opened with a held click), then the name typed.
click_at $((X + 15)) $((Y + 12))
sleep 0.5
for _ in $(seq 5); do retry xdotool key Down; done
retry xdotool key Return
chooser=$(window_named 'Save Movie As') || fail "no file chooser titled Save Movie As"
sleep 0.5
geometry_of "$chooser"
click_at $((X + WIDTH - 112)) $((Y + HEIGHT - 105))
sleep 0.5
retry xdotool key Down Down Return
sleep 0.3
click_at $((X + WIDTH / 2)) $((Y + 24))
retry xdotool type --delay 20 "$out/movies/take.mp4"
retry xdotool key Return
# The video quality prompt: its suggestion taken.
an_alert "video quality prompt"
sleep 0.3
geometry_of "$(other_windows | head -n 1)"
retry xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT - 8))
sleep 0.2
retry xdotool key Return

temporaries() { find "$out/movies" -name '.korvel-save-*' | wc -l; }
for _ in $(seq 200); do
  [ "$(temporaries)" -gt 0 ] && break
  kill -0 "$pid" 2>/dev/null || fail "korvel ended: $(tail -n 5 "$out/video.stderr")"
  sleep 0.05
done
[ "$(temporaries)" -gt 0 ] || fail "no video is being written: $(ls -A "$out/movies")"
sleep 0.5
kill -TERM "$pid"
status=0
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "SIGTERM did not end korvel"
wait "$pid" || status=$?
pid=""
[ "$status" = 143 ] || fail "SIGTERM: exit status $status"
[ -z "$(ls -A "$out/movies")" ] || fail "left behind: $(ls -A "$out/movies")"
echo "PASS"
