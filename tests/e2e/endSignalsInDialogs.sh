#!/usr/bin/env bash
# A dialog open in the real program stops neither the autosave timer nor the end signals: while
# the "Save Animation Script As" chooser is open, an edit made just before is autosaved at the
# next interval, and SIGTERM (sent by kill) autosaves the latest edit and ends korvel; SIGINT does
# the same while the "Set Movie Length" prompt is open.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"
cd "$bin"

export XDG_STATE_HOME="$out/state"
autosave="$XDG_STATE_HOME/korvel/autosave/shot.ani.autosave"
unkeyed_script "$out/shot.ani"

start() {
  # A job started with & in a script has SIGINT and SIGQUIT ignored; korvel gets them as from a
  # terminal.
  env --default-signal=INT,QUIT ./korvel "$out/shot.ani" >"$out/$1.stdout" 2>"$out/$1.stderr" &
  pid=$!
  wid=$(window_named '^Korvel - shot\.ani') || fail "$1: no window titled 'Korvel - shot.ani'"
  geometry_of "$wid"
}
# The movie length in the autosave (its sixth line: five lines of header, then the length).
autosavedLength() { head -n 6 "$autosave" 2>/dev/null | tail -n 1; }
waitFor() {  # a condition, tried for up to 15 s
  for _ in $(seq 150); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
autosavedIs() { [ "$(autosavedLength)" = "$1" ]; }
# endsBy SIGNAL: korvel ends within ten seconds with the status of that signal.
endsBy() {
  local status=0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    fail "SIG$1 with a dialog open did not end korvel"
  fi
  wait "$pid" || status=$?
  pid=""
  [ "$status" = $((128 + $(kill -l "$1"))) ] || fail "SIG$1: exit status $status"
}

# ---- The chooser open: the interval goes on, and SIGTERM autosaves and ends korvel.
set_autosave_interval 2
start chooser
set_movie_length 9
waitFor autosavedIs 9 || fail "the first edit was not autosaved: '$(autosavedLength)'"
# An edit, then at once the chooser (Ctrl+Shift+S). Should the timer write the edit before the
# chooser shows, another edit is tried: what counts is a write while the chooser is open.
written=""
for length in 7 5 3; do
  set_movie_length "$length"
  retry xdotool key --window "$wid" ctrl+shift+s
  window_named 'Save Animation Script' >/dev/null || fail "no file chooser"
  before=$(autosavedLength)
  if [ "$before" != "$length" ]; then
    waitFor autosavedIs "$length" || fail "no autosave while the chooser was open: '$(autosavedLength)'"
    written=$length
    break
  fi
  retry xdotool key Escape
  windows_closed "the chooser"
  retry xdotool mousemove --sync $((X + 400)) $((Y + 300))
done
[ -n "$written" ] || fail "every edit was autosaved before its chooser showed"
window_named 'Save Animation Script' >/dev/null || fail "the chooser closed"
# Gone, and no edit waits for the timer: what SIGTERM writes is its own doing.
rm -f "$autosave"
kill -TERM "$pid"
endsBy TERM
autosavedIs "$written" || fail "SIGTERM with the chooser open autosaved '$(autosavedLength)'"
cmp -s <(head -n 1 "$out/shot.ani") <(echo 20) || fail "the script itself changed"
rm -f "$XDG_STATE_HOME"/korvel/autosave/*

# ---- A prompt open: SIGINT autosaves the edit made before it and ends korvel.
set_autosave_interval 3600
start prompt
set_movie_length 4
open_movie_length_prompt
kill -INT "$pid"
endsBy INT
autosavedIs 4 || fail "SIGINT with the prompt open autosaved '$(autosavedLength)'"
echo "PASS"
