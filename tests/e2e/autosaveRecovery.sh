#!/usr/bin/env bash
# Work survives a crash, in the real program: a script is opened, edited with the mouse and the
# keyboard, autosaved by the timer and the program killed with SIGKILL; the next start asks to
# recover it, Enter answers "Recover", and "Save Animation Script As" writes exactly the edited
# document. Then "Later" (Escape) keeps an autosave, "Discard" deletes it, a damaged one is
# refused with its reason and kept, and SIGTERM, SIGHUP, SIGINT and SIGQUIT (Ctrl+C and Ctrl+\ in
# the terminal) autosave before the program ends.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"
cd "$bin"

export XDG_STATE_HOME="$out/state"
saves="$XDG_STATE_HOME/korvel/autosave"
# Autosave every second (the preference), so that the test need not wait thirty.
# A script: the default animation (47 curves without points), 20 s long.
unkeyed_script "$out/shot.ani"
cp "$out/shot.ani" "$out/original.ani"

# start NAME: korvel on shot.ani, its window's id in $wid once it shows. A job started with & in a
# script has SIGINT and SIGQUIT ignored; korvel gets them as from a terminal.
start() {
  env --default-signal=INT,QUIT ./korvel "$out/shot.ani" >"$out/$1.stdout" 2>"$out/$1.stderr" &
  pid=$!
}
waitFor() {  # a condition, tried for up to 20 s
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
mainWindow() {
  wid=$(window_named '^Korvel - shot\.ani') || fail "no window titled 'Korvel - shot.ani'"
  geometry_of "$wid"
}
title() { retry xdotool getwindowname "$wid"; }
titleIs() { [ "$(title)" = "$1" ]; }
# The question: a window named after nothing of ours. Its text is checked by the unit tests; here
# that it comes, and that it is answered.
# The main window comes first, so that it is not taken for the question.
question() {
  mainWindow
  an_alert "$1"
  sleep 0.5
}
# The first window besides the main one (head may close the pipe early: not a failure).
first_other_window() { other_windows | head -n 1 || true; }
# answer KEY...: the keys pressed in the open question or alert, the pointer moved onto it first
# (without a window manager the keys go to the window under the pointer).
answer() {
  local w geometry
  w=$(first_other_window)
  [ -n "$w" ] || fail "no question to answer with $*"
  geometry=$(retry xdotool getwindowgeometry --shell "$w")
  (
    eval "$geometry"
    retry xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT - 8)) || true
  )
  sleep 0.2
  local k
  for k in "$@"; do
    retry xdotool key "$k"
    sleep 0.2
  done
}
exists() { [ -e "$1" ]; }
gone() { [ ! -e "$1" ]; }

# An edit with real clicks: "File" > "Set Movie Length" (the eighth item, the menu opened with a
# held click), 5 s typed in the prompt.
editLength() {
  click_at $((X + 20)) $((Y + 12))
  sleep 0.5
  for _ in $(seq 8); do retry xdotool key Down; done
  retry xdotool key Return
  an_alert "movie length prompt"
  sleep 0.3
  answer BackSpace BackSpace "$1" Return
  windows_closed "movie length prompt"
  waitFor titleIs "Korvel - shot.ani *" || fail "after an edit the title is '$(title)'"
}

# ---- 1. Edit, autosave, kill -9, recover, Save As.
set_autosave_interval 1
start crash
mainWindow
no_alert crash
editLength 5
waitFor exists "$saves/shot.ani.autosave" || fail "no autosave in $saves: $(ls -la "$saves" 2>&1)"
sleep 1.5  # one more interval: a write in progress is not what is killed
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
[ -e "$saves/shot.ani.autosave" ] || fail "the autosave did not survive the kill"
cmp -s "$out/shot.ani" "$out/original.ani" || fail "the script itself changed"

set_autosave_interval 3600
start recover
question "recovery question"
answer Return  # "Recover", the default
windows_closed "recovery question"
mainWindow
waitFor titleIs "Korvel - shot.ani *" || fail "after Recover the title is '$(title)'"
# "Save Animation Script As" (Ctrl+Shift+S), a new name typed into the chooser.
retry xdotool key --window "$wid" ctrl+shift+s
chooser=$(window_named 'Save Animation Script') || fail "no file chooser"
sleep 0.5
# Without a window manager the keys go to the window under the pointer.
geometry_of "$chooser"
retry xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
retry xdotool type --delay 20 "$out/recovered.ani"
retry xdotool key Return
waitFor exists "$out/recovered.ani" || fail "Save As wrote nothing"
waitFor titleIs "Korvel - recovered.ani" || fail "after Save As the title is '$(title)'"
# Exactly the edited document: the original with a length of 5, for the animation and for each
# curve (the curves have no keys, so every other line differs from 20).
sed 's/^20$/5/' "$out/original.ani" >"$out/expected.ani"
cmp "$out/recovered.ani" "$out/expected.ani" || fail "Save As wrote another document: $(diff "$out/recovered.ani" "$out/expected.ani" | head)"
# The recovered document is saved: its autosave has gone.
waitFor gone "$saves/shot.ani.autosave" || fail "the recovered autosave stayed after the save"
stop_korvel

# ---- 2. "Later" keeps the autosave; "Discard" deletes it.
set_autosave_interval 1
start crash2
mainWindow
editLength 7
waitFor exists "$saves/shot.ani.autosave" || fail "no second autosave"
sleep 1.5
kill -9 "$pid"; wait "$pid" 2>/dev/null || true; pid=""
kept=$(cat "$saves/shot.ani.autosave")

set_autosave_interval 3600
start later
question "recovery question (Later)"
answer Escape  # "Later"
windows_closed "recovery question (Later)"
mainWindow
sleep 0.5
titleIs "Korvel - shot.ani" || fail "after Later the title is '$(title)'"
[ "$(cat "$saves/shot.ani.autosave")" = "$kept" ] || fail "Later changed the autosave"
stop_korvel

start discard
question "recovery question (Discard)"
# "Discard" is the leftmost of the three buttons, right-aligned at the question's bottom: a click.
discard=$(first_other_window)
geometry_of "$discard"
click_at $((X + WIDTH - 223)) $((Y + HEIGHT - 22))
windows_closed "recovery question (Discard)"
mainWindow
waitFor gone "$saves/shot.ani.autosave" || fail "Discard kept the autosave"
titleIs "Korvel - shot.ani" || fail "after Discard the title is '$(title)'"
stop_korvel
# Asked once only: nothing is left to offer.
start none
mainWindow
no_alert "start after Discard"
stop_korvel

# ---- 3. A damaged autosave is refused with its reason and kept.
printf '%s' "${kept:0:$((${#kept} - 40))}" >"$saves/shot.ani.autosave"
cp "$saves/shot.ani.autosave" "$out/damaged.copy"
start damaged
question "recovery question (damaged)"
answer Return
# The alert that refuses it (the question and the alert may share one window).
sleep 1
an_alert "the damaged autosave's alert"
sleep 0.5
answer Return
windows_closed "the damaged autosave's alert"
kill -0 "$pid" 2>/dev/null || fail "korvel ended on a damaged autosave: $(cat "$out/damaged.stderr")"
mainWindow
titleIs "Korvel - shot.ani" || fail "the damaged autosave was loaded: '$(title)'"
cmp -s "$saves/shot.ani.autosave" "$out/damaged.copy" || fail "the damaged autosave was not kept"
stop_korvel
rm -f "$saves"/*

# ---- 4. The end signals: an autosave at once (the interval is an hour), then the end.
for signal in TERM HUP INT QUIT; do
  start "signal$signal"
  mainWindow
  editLength 9
  kill -"$signal" "$pid"
  status=0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "SIG$signal did not end korvel"
  wait "$pid" || status=$?
  pid=""
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" = "$expected" ] || fail "SIG$signal: exit status $status, not $expected"
  [ -e "$saves/shot.ani.autosave" ] || fail "SIG$signal left no autosave"
  head -n 6 "$saves/shot.ani.autosave" | tail -n 1 | grep -qx 9 || fail "SIG$signal: the autosave lacks the edit"
  rm -f "$saves"/*
done
echo "PASS"
