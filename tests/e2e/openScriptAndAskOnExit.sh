#!/usr/bin/env bash
# Starts korvel with an animation script as a person would: the title names the file; an edit
# marks it changed; "File" > "Exit" then asks whether to save: Escape cancels and the program
# stays, Enter saves to the file and the program ends. Also the command line's --help and errors.
set -euo pipefail
# A private display: other tests' windows must not be mistaken for ours.
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$1
source "$(dirname "$0")/support/korvelWindow.bash"
cd "$bin"

# The command line: one usage line for --help, an error and status 2 for anything else.
usage=$(./korvel --help)
[ "$usage" = "usage: korvel [--help] [--version] [--seed S] [FILE.ani]" ] || fail "--help printed: $usage"
status=0
./korvel --help >/dev/full 2>/dev/null || status=$?
[ "$status" = 1 ] || fail "--help onto a full device exits with $status, not 1"
status=0
./korvel --bogus >/dev/null 2>"$out/error" || status=$?
[ "$status" = 2 ] || fail "an unknown option exits with $status, not 2"
grep -q "unknown option --bogus" "$out/error" || fail "no error message: $(cat "$out/error")"

# A script: the default animation (47 curves without points), 20 s long.
{
  printf '20\n720\n480\n24\n47\n'
  for _ in $(seq 47); do printf '0\n0\n20\n0\n'; done
} >"$out/some.ani"

./korvel "$out/some.ani" >"$out/stdout" 2>"$out/stderr" &
pid=$!

wid=""
for _ in $(seq 200); do
  wid=$(xdotool search --onlyvisible --name '^Korvel - some\.ani$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || fail "korvel exited early: $(cat "$out/stderr")"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window titled 'Korvel - some.ani'"
name=$(retry xprop -id "$wid" WM_NAME)
[ "$name" = 'WM_NAME(STRING) = "Korvel - some.ani"' ] || fail "the window's name is $name"
sleep 1  # the first frames

# The program's visible windows: the main window and its views; a dialog adds one.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
base=$(windows)
title() { retry xdotool getwindowname "$wid"; }
waitFor() {  # a condition, tried for up to 10 s
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
dialogShown() { [ "$(windows)" -gt "$base" ]; }
dialogGone() { [ "$(windows)" -le "$base" ]; }
titleIs() { [ "$(title)" = "$1" ]; }

# The n-th item of the "File" menu: open it with a click held like a person's, walk down, choose.
fileMenuItem() {
  eval "$(retry xdotool getwindowgeometry --shell "$wid")"
  # (--sync would wait for a move that never comes when the pointer is there already)
  retry xdotool mousemove $((X + 15)) $((Y + 12))
  sleep 0.1
  retry xdotool mousedown 1
  sleep 0.15
  retry xdotool mouseup 1
  sleep 0.5
  for _ in $(seq "$1"); do retry xdotool key Down; done
  sleep 0.2
  retry xdotool key Return
}

# An edit: "Set Movie Length" (the eighth item) to 5 s; the prompt offers 20.
fileMenuItem 8
waitFor dialogShown || fail "no movie length prompt"
sleep 0.3
retry xdotool key BackSpace BackSpace 5 Return
waitFor dialogGone || fail "the prompt stayed"
waitFor titleIs "Korvel - some.ani *" || fail "after an edit the title is '$(title)'"

# "Exit" (the fourteenth item) asks; Escape answers "Cancel": the program stays, nothing is written.
fileMenuItem 14
waitFor dialogShown || fail "Exit did not ask about the unsaved change"
sleep 0.3
retry xdotool key Escape
waitFor dialogGone || fail "the question stayed after Escape"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "korvel exited although the question was cancelled"
[ "$(head -n 1 "$out/some.ani")" = 20 ] || fail "Cancel wrote the file"
titleIs "Korvel - some.ani *" || fail "after Cancel the title is '$(title)'"

# Again, and Enter answers "Save": the file gets the change and the program ends.
fileMenuItem 14
waitFor dialogShown || fail "the second Exit did not ask"
sleep 0.3
retry xdotool key Return
korvel_ends "Save at Exit" 10 "$out/stderr"
[ "$(head -n 1 "$out/some.ani")" = 5 ] || fail "the saved script's length is $(head -n 1 "$out/some.ani")"
[ "$(sed -n 5p "$out/some.ani")" = 47 ] || fail "the saved script lost its curves"
echo "PASS"
