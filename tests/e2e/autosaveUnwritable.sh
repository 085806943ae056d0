#!/usr/bin/env bash
# Autosave into a state folder the user cannot write in (one left behind by a korvel run as
# root), in the real program: after an edit the autosave line at the window's bottom shows the
# failure while korvel keeps working; once the folder is writable the next interval writes the
# autosave, and SIGTERM (sent by kill) autosaves the latest edit before the end.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"
cd "$bin"

export XDG_STATE_HOME="$out/state"
saves="$XDG_STATE_HOME/korvel/autosave"
mkdir -p "$saves"
set_autosave_interval 1
unkeyed_script "$out/shot.ani"

# Root writes anywhere, and korvel makes a folder of the user's own private (so writable)
# again: the folder is root's, left behind as by a korvel run as root, and korvel runs as another
# user. Without root that cannot be set up: skipped.
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to leave a folder behind as root"; exit 77; }
chmod 755 "$out"
chmod 644 "$out/shot.ani"
chown -R nobody "$HOME"
cp "$XAUTHORITY" "$out/xauthority"
chmod 644 "$out/xauthority"
export XAUTHORITY="$out/xauthority"

setpriv --reuid=nobody --regid=nogroup --clear-groups \
  ./korvel "$out/shot.ani" >"$out/run.stdout" 2>"$out/run.stderr" &
pid=$!
wid=$(window_named '^Korvel - shot\.ani') || fail "no window titled 'Korvel - shot.ani'"
geometry_of "$wid"

# The autosave line: 180 x 20 at the bottom right of the 800 x 645 window. Whether it shows
# text: the colours inside its frame (an empty box has one).
line_colours() {
  retry import -window root -crop "170x14+$((X + 625))+$((Y + 628))" +repage "$out/line.png"
  convert "$out/line.png" -format '%k' info:
}
has_text() { [ "$(line_colours)" -gt 2 ]; }
waitFor() {  # a condition, tried for up to 15 s
  for _ in $(seq 150); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
autosavedLength() { head -n 6 "$saves/shot.ani.autosave" 2>/dev/null | tail -n 1; }
autosavedIs() { [ "$(autosavedLength)" = "$1" ]; }

has_text && fail "the autosave line shows something before any edit"
set_movie_length 9
waitFor has_text || fail "the failed autosave is not shown ($(line_colours) colours)"
sleep 2  # two more intervals: tried again, and the window still works
[ -z "$(ls -A "$saves")" ] || fail "something was written into the unwritable folder: $(ls -A "$saves")"
kill -0 "$pid" 2>/dev/null || fail "korvel ended: $(tail -n 5 "$out/run.stderr")"
[ "$(retry xdotool getwindowname "$wid")" = "Korvel - shot.ani *" ] || fail "the edit is not shown"

chown nobody "$saves"  # now the user's
waitFor autosavedIs 9 || fail "the next interval wrote no autosave: '$(autosavedLength)'"
set_movie_length 7
kill -TERM "$pid"
status=0
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "SIGTERM did not end korvel"
wait "$pid" || status=$?
pid=""
[ "$status" = 143 ] || fail "SIGTERM: exit status $status"
autosavedIs 7 || fail "SIGTERM autosaved '$(autosavedLength)', not the last edit"
echo "PASS"
