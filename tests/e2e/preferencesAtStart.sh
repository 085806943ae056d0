#!/usr/bin/env bash
# The preferences file as the real program reads it at start: one far larger than korvel ever
# writes is ignored, with a word on standard error; one at its bound (256 KiB of short entries)
# is read, its window size taken; a recent script with a long path shows in "Open Recent"
# shortened in the middle, with the whole path in the title while the pointer rests on it, and
# choosing it opens that whole path; one longer than any name the system opens is dropped.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"
prefs="$HOME/.fltk/korvel/korvel.prefs"
mkdir -p "$(dirname "$prefs")"

# ---- 80,000 entries, 2.4 MB, asking for a 900 x 700 window.
{
  printf '; FLTK preferences file format 1.0\n[.]\n\nwindowX:40\nwindowY:60\nwindowWidth:900\nwindowHeight:700\n'
  awk 'BEGIN { for (i = 0; i < 80000; i++) printf "entry%d:some value of twenty\n", i }'
} >"$prefs"
start_korvel "$bin/korvel" "$bin" large
geometry_of "$wid"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 645 ] || fail "the large file's window size was used: ${WIDTH}x${HEIGHT}"
grep -q "korvel: ignoring the preferences file $prefs" "$out/large.stderr" ||
  fail "nothing said about the large file: $(head -c 300 "$out/large.stderr")"
stop_korvel

# ---- At its bound: 256 KiB, the window's size among short entries.
header='; FLTK preferences file format 1.0\n[.]\n\nwindowX:40\nwindowY:60\nwindowWidth:900\nwindowHeight:700\n'
{
  printf "$header"
  awk -v used="$(printf "$header" | wc -c)" 'BEGIN {
    for (i = 0; ; i++) { line = sprintf("e%d:v\n", i); if (used + length(line) > 262144) break; printf "%s", line; used += length(line) } }'
} >"$prefs"
[ "$(wc -c <"$prefs")" -gt 262100 ] || fail "the file is not at its bound: $(wc -c <"$prefs") bytes"
start_korvel "$bin/korvel" "$bin" bound
geometry_of "$wid"
[ "$WIDTH" = 900 ] && [ "$HEIGHT" = 700 ] || fail "the file at its bound was not read: ${WIDTH}x${HEIGHT}"
! grep -q 'ignoring the preferences file' "$out/bound.stderr" || fail "the file at its bound was ignored"
stop_korvel

# ---- A recent script 10 folders deep, and one of 100,000 characters (dropped, never cut).
folder="$out/scripts"
for i in $(seq 0 9); do folder="$folder/a folder with a rather long name, number $i"; done
mkdir -p "$folder"
script="$folder/walk.ani"
{
  printf '20\n720\n480\n24\n47\n'
  for _ in $(seq 47); do printf '0\n0\n20\n0\n'; done
} >"$script"
{
  printf '; FLTK preferences file format 1.0\n[.]\n\nrecentScript1:%s\n' "$script"
  printf 'recentScript2:/%s/far.ani\n' "$(head -c 100000 /dev/zero | tr '\0' x)"
} >"$prefs"
start_korvel "$bin/korvel" "$bin" recent
wait_for_scene recent "$out/start.png"

top_windows() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | sort; }
# "File" > "Open Recent" (the tenth item), its submenu opened with Right.
top_windows >"$out/closed.txt"
click_at $((X + 20)) $((Y + 12))
sleep 0.5
top_windows >"$out/file.txt"
for _ in $(seq 10); do retry xdotool key Down; done
retry xdotool key Right
sleep 0.5
top_windows >"$out/recent.txt"
submenu=$(comm -13 "$out/file.txt" "$out/recent.txt" | head -n 1)
[ -n "$submenu" ] || fail "the Open Recent submenu did not open"
geometry_of "$submenu"
[ "$X" -ge 0 ] && [ "$((X + WIDTH))" -le 1600 ] ||
  fail "Open Recent does not fit on the screen: ${WIDTH} wide at $X"

# The pointer on the first entry: the title shows the whole path.
title=""
for _ in $(seq 20); do
  retry xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 12))
  sleep 0.2
  title=$(retry xdotool getwindowname "$wid")
  [ "$title" = "$script" ] && break
  retry xdotool mousemove --sync $((X + WIDTH / 2 + 1)) $((Y + 13))
done
[ "$title" = "$script" ] || fail "resting on the entry, the title is '$title'"

# Clicked, it opens that path.
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1
for _ in $(seq 100); do
  title=$(retry xdotool getwindowname "$wid")
  [ "$title" = "Korvel - walk.ani" ] && break
  sleep 0.1
done
[ "$title" = "Korvel - walk.ani" ] || fail "after choosing the entry the title is '$title'"
no_alert recent
geometry_of "$wid"
exit_through_menu recent
echo "PASS"
