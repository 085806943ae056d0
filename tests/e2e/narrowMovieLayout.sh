#!/usr/bin/env bash
# Movies narrower than the window's smallest width, under a real window manager (openbox), which
# keeps the window at least that wide while the frames render: after three such exports in a
# row the window has exactly its layout from before them (every view in its place, the panels
# and rows drawn as they were) and its menu bar still opens the "File" menu.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-deps)"
openbox --sm-disable >"$out/openbox.log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; cleanup' EXIT
# The manager owns the screen once it has set its check window on the root.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start: $(cat "$out/openbox.log")"

start_korvel "$bin/korvel" "$bin" narrow
# Under a reparenting manager xdotool adds the frame's offset twice: the server's own answer.
geometry_of() {
  eval "$(retry xwininfo -id "$1" | awk '/Absolute upper-left X/ { print "X=" $4 }
    /Absolute upper-left Y/ { print "Y=" $4 } /Width:/ { print "WIDTH=" $2 }
    /Height:/ { print "HEIGHT=" $2 }')"
}
sleep 1  # the manager places the window
geometry_of "$wid"
wait_for_scene narrow "$out/start.png"
# The manager's frames are windows too: korvel's own are counted by its process. The main
# window and its views make the base; a prompt or a menu adds one.
korvel_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
base=$(korvel_windows)
waitFor() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
opened() { [ "$(korvel_windows)" -gt "$base" ]; }
closed() { [ "$(korvel_windows)" -le "$base" ]; }

# fileItem N: the N-th item of the "File" menu, through a click held as a hand does and the keys.
fileItem() {
  geometry_of "$wid"
  click_at $((X + 20)) $((Y + 12))
  sleep 0.5
  for _ in $(seq "$1"); do retry xdotool key Down; done
  retry xdotool key Return
}
# answer TEXT...: the keys for the prompt that is open now.
answer() {
  waitFor opened || fail "no prompt"
  sleep 0.3
  retry xdotool key "$@"
}

# The movie: 300 x 200 ("Set Movie Dimensions", the sixth item; its prompts offer the current
# width and height, which Ctrl+A selects for the typing to replace), 1 s long ("Set Movie
# Length", the eighth; its prompt offers 20).
fileItem 6
answer ctrl+a 3 0 0 Return
sleep 0.5
answer ctrl+a 2 0 0 Return
waitFor closed || fail "the movie dimensions prompt stayed"
fileItem 8
answer BackSpace BackSpace 1 Return
waitFor closed || fail "the movie length prompt stayed"
sleep 0.5

# The layout as the server has it: the window's size and every subwindow's place in it (the
# model view, the curve editor, the indicator), and pictures of the parts that rendering does
# not change: the menu bar, the left panel and the labels of the lower rows.
layout() {
  geometry_of "$wid"
  echo "window ${WIDTH}x${HEIGHT}"
  xwininfo -tree -id "$wid" | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ ' | sort
}
pictures() {
  geometry_of "$wid"
  retry import -window root "$out/screen.png"
  # (the menus' titles: the autosave's time, right of them, may come between the pictures)
  convert "$out/screen.png" -crop "260x25+$X+$Y" +repage "$out/$1-menu.png"
  convert "$out/screen.png" -crop "250x300+$X+$((Y + 50))" +repage "$out/$1-left.png"
  # (the labels only: the curve editor between them shows the time, which the export moved)
  convert "$out/screen.png" -crop "80x20+$((X + 252))+$((Y + 380))" +repage "$out/$1-editor.png"
  convert "$out/screen.png" -crop "80x95+$((X + 252))+$((Y + 525))" +repage "$out/$1-rows.png"
}
same() {
  local error
  error=$(compare -metric AE "$out/before-$2.png" "$out/after-$2.png" null: 2>&1 || true)
  [ "$error" = 0 ] || fail "$1 differs from before the exports ($error pixels)"
}

layout >"$out/before.txt"
pictures before
grep -q '^window 800x645$' "$out/before.txt" || fail "the window starts as $(head -n 1 "$out/before.txt")"

for take in 1 2 3; do
  # "Save Movie Frames", the fifth item.
  fileItem 5
  window_named 'Save Movie As' >/dev/null || fail "export $take: no file chooser"
  sleep 0.5
  retry xdotool type --delay 20 "$out/take$take.png"
  retry xdotool key Return
  # 25 frames (0 s to 24/24 s), then the window comes back.
  for _ in $(seq 300); do
    [ -e "$out/take${take}0024.png" ] && break
    sleep 0.1
  done
  [ -e "$out/take${take}0024.png" ] || fail "export $take: the frames were not written: $(cat "$out/narrow.stderr")"
  [ ! -e "$out/take${take}0025.png" ] || fail "export $take: more than 25 frames"
  for _ in $(seq 100); do
    geometry_of "$wid"
    [ "$WIDTH" = 800 ] && [ "$HEIGHT" = 645 ] && break
    sleep 0.1
  done
  sleep 1
done

layout >"$out/after.txt"
diff "$out/before.txt" "$out/after.txt" >"$out/layout.diff" ||
  fail "the layout changed (before < > after): $(cat "$out/layout.diff")"
pictures after
same "the menu bar" menu
same "the left panel" left
same "the curve editor's row" editor
same "the labels of the lower rows" rows

# The menu bar still works: a click opens the "File" menu (a window more), Escape closes it.
geometry_of "$wid"
click_at $((X + 20)) $((Y + 12))
waitFor opened || fail "the File menu does not open after the exports"
retry xdotool key Escape
waitFor closed || fail "the File menu stayed open"
kill -0 "$pid" 2>/dev/null || fail "korvel ended"
echo "PASS"
