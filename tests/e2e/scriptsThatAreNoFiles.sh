#!/usr/bin/env bash
# A named pipe where a script should be, as a person meets it: on the command line and in
# "Open Recent". Korvel shows its window and an alert instead of waiting for a writer, and stays
# usable. Also: at start, the temporary files of saves killed on this machine in the recent
# scripts' folders are removed, and nothing else there; and a named pipe in place of an autosave's lock file keeps
# neither the window from showing nor the program from ending.
set -euo pipefail
# A private display: other tests' windows must not be mistaken for ours.
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

mkdir "$out/scripts"
mkfifo "$out/scripts/pipe.ani"

# dismiss NAME: an alert shows up; Return closes it.
dismiss() {
  an_alert "$1"
  sleep 0.3
  retry xdotool key Return
  windows_closed "$1: the alert"
}

# ---- On the command line: the window comes up with the alert over it.
(cd "$bin" && exec ./korvel "$out/scripts/pipe.ani") >"$out/cli.stdout" 2>"$out/cli.stderr" &
pid=$!
wid=""
for _ in $(seq 300); do
  wid=$(xdotool search --onlyvisible --name '^Korvel' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || fail "korvel exited early: $(cat "$out/cli.stderr")"
  sleep 0.1
done
[ -n "$wid" ] || fail "korvel pipe.ani shows no window"
eval "$(retry xdotool getwindowgeometry --shell "$wid")"
dismiss "korvel pipe.ani"
exit_through_menu cli

# ---- At start: the recent script's folder loses what killed saves left there, and only that.
# A save killed outright: a render's video, killed while it is written.
{
  printf '600\n720\n480\n24\n47\n'
  for _ in $(seq 47); do printf '0\n0\n600\n0\n'; done
} >"$out/long.ani"
"$bin/korvel-cli" render "$out/long.ani" --size 64x48 --quiet --output "$out/scripts/take.mp4" &
render=$!
killed=""
for _ in $(seq 200); do
  killed=$(find "$out/scripts" -name '.korvel-save-*' | head -n 1)
  [ -n "$killed" ] && break
  sleep 0.05
done
kill -KILL "$render"
wait "$render" 2>/dev/null || true
[ -n "$killed" ] || fail "the render wrote no temporary file"
printf 'x' >"$out/scripts/.korvel-save-Ab12Cd"  # a user's file named like a temporary one
touch -d '-2 hours' "$out/scripts/.korvel-save-Ab12Cd"
printf 'x' >"$out/scripts/notes.txt"
touch -d '-2 hours' "$out/scripts/notes.txt"
mkdir -p "$HOME/.fltk/korvel"
printf '; FLTK preferences file format 1.0\n[.]\n\nrecentScript1:%s\n' "$out/scripts/pipe.ani" \
  >"$HOME/.fltk/korvel/korvel.prefs"
start_korvel "$bin/korvel" "$bin" recent
[ ! -e "$killed" ] || fail "the killed save's temporary file is still there"
[ -e "$out/scripts/.korvel-save-Ab12Cd" ] || fail "a user's file named like a temporary one was removed"
[ -e "$out/scripts/notes.txt" ] || fail "another file was removed"

# ---- "Open Recent" (the tenth item of "File"), its first entry: the alert, then a usable window.
retry xdotool mousemove --sync $((X + 15)) $((Y + 12))
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1
sleep 0.5
for _ in $(seq 10); do retry xdotool key Down; done
retry xdotool key Right
sleep 0.3
retry xdotool key Return
dismiss "Open Recent pipe.ani"
exit_through_menu recent

# ---- An autosave whose lock file is a named pipe: skipped, with a line on standard error.
export XDG_STATE_HOME="$out/state"
saves="$XDG_STATE_HOME/korvel/autosave"
mkdir -p "$saves"
printf 'korvel autosave 1\n' >"$saves/untitled.autosave"
mkfifo "$saves/untitled.autosave.lock"
start_korvel "$bin/korvel" "$bin" lock
grep -qxF "korvel: skipping $saves/untitled.autosave.lock: it is not a regular file" "$out/lock.stderr" ||
  fail "nothing said about the named pipe: $(head -c 300 "$out/lock.stderr")"
exit_through_menu lock
[ -p "$saves/untitled.autosave.lock" ] || fail "the named pipe was replaced"
echo "PASS"
