# Helpers for end-to-end scripts that start korvel on their own private display (1600 x 1200,
# started by the script itself) and look at its window as a person would. Source it once; it
# brings the scratch folder, fail and retry with it.
source "$(dirname "${BASH_SOURCE[0]}")/scratch.bash"
SCREEN_SIZE=1600x1200

# start_korvel PROGRAM FOLDER NAME: starts the program from FOLDER, its output in $out/NAME.*,
# and waits for its main window. Sets $pid, $wid and the window's $X, $Y.
start_korvel() {
  local program=$1 folder=$2 name=$3
  (cd "$folder" && exec "$program") >"$out/$name.stdout" 2>"$out/$name.stderr" &
  pid=$!
  wid=""
  # Sanitizer builds start slowly: up to a minute.
  for _ in $(seq 600); do
    wid=$(xdotool search --onlyvisible --name '^Korvel$' 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "$name: korvel exited early: $(cat "$out/$name.stderr")"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "$name: no window titled Korvel"
  eval "$(retry xdotool getwindowgeometry --shell "$wid")"
}

# window_named PATTERN: waits up to 20 s for a visible window whose title matches; prints its id.
window_named() {
  local w
  for _ in $(seq 200); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

# geometry_of WINDOW: sets X, Y, WIDTH and HEIGHT.
geometry_of() {
  eval "$(retry xdotool getwindowgeometry --shell "$1")"
}

# click_at X Y: a left click at a screen point, the button held for 150 ms as a hand does.
click_at() {
  retry xdotool mousemove --sync "$1" "$2"
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}

stop_korvel() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# The top-level windows other than the main window: alerts and dialogs. Every window on this
# private display is korvel's, except the root-sized one the server always has.
other_windows() {
  local w
  for w in $(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null || true); do
    [ "$w" = "$wid" ] && continue
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $SCREEN_SIZE" && continue
    echo "$w"
  done
}

# model_view FILE: the model view's picture (550 x 350 below the menu bar, right of the panel).
model_view() {
  retry import -window root -crop "550x350+$((X + 250))+$((Y + 25))" +repage "$1"
}

# wait_for_scene NAME FILE: waits until the model view shows a scene (not one flat colour) and
# leaves its picture in FILE.
wait_for_scene() {
  local name=$1 file=$2 spread=0
  for _ in $(seq 100); do
    model_view "$file"
    spread=$(convert "$file" -format '%[fx:standard_deviation]' info:)
    awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' && return 0
    sleep 0.1
  done
  fail "$name: the model view stays blank ($spread)"
}

# no_alert NAME: no other window shows up within a second and a half of the first frame; the
# first frame is when textures and shaders load and any failure is reported.
no_alert() {
  local name=$1 others
  for _ in $(seq 15); do
    others=$(other_windows)
    [ -z "$others" ] || fail "$name: korvel showed a window besides its main one: $(xdotool getwindowname $others 2>/dev/null | tr '\n' ' ')"
    sleep 0.1
  done
}

# an_alert NAME: some other window (the alert) shows up within ten seconds.
an_alert() {
  for _ in $(seq 100); do
    [ -n "$(other_windows)" ] && return 0
    sleep 0.1
  done
  fail "$1: no alert appeared"
}

# windows_closed NAME: every other window (an alert, a prompt) is gone within ten seconds.
windows_closed() {
  for _ in $(seq 100); do
    [ -z "$(other_windows)" ] && return 0
    sleep 0.1
  done
  fail "$1: it did not close"
}

# same_picture NAME A B: the two pictures differ by no more than noise.
same_picture() {
  local error
  error=$(compare -metric RMSE "$2" "$3" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/' || true)
  awk -v e="$error" 'BEGIN { exit !(e + 0 < 0.02) }' || fail "$1: the scene differs from the build's (RMSE $error)"
}

# exit_through_menu NAME: "File" > "Exit" (the menu opened with a click, its last item chosen
# with the keyboard); korvel must end within 30 s (the leak check at exit takes a while in a
# sanitizer build) with status 0.
exit_through_menu() {
  local name=$1 before
  before=$(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l)
  retry xdotool mousemove --sync $((X + 15)) $((Y + 12)) click 1
  # The menu is open when its windows are there.
  for _ in $(seq 100); do
    [ "$(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l)" -gt "$before" ] && break
    sleep 0.1
  done
  # Down stops at the last item, which is "Exit", however many items come before it.
  for _ in $(seq 20); do retry xdotool key Down; done
  sleep 0.2
  retry xdotool key Return
  korvel_ends "$name: File > Exit" 30 "$out/$name.stderr"
}

# korvel_ends WHAT SECONDS [LOG]: korvel ends within SECONDS with status 0; otherwise it is
# killed and the test fails, naming WHAT and showing the end of LOG.
korvel_ends() {
  local what=$1 log=${3:-/dev/null} status=0
  for _ in $(seq $(($2 * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    fail "$what: korvel did not exit"
  fi
  wait "$pid" || status=$?
  pid=""
  [ "$status" = 0 ] || fail "$what: exit status $status: $(tail -n 20 "$log")"
}

# Item N of the "File" menu with real input, its file chooser (titled TITLE) answered with the
# NAME typed into it. Needs X and Y of the main window (geometry_of).
#   choose_file_item N TITLE NAME
choose_file_item() {
  click_at $((X + 15)) $((Y + 12))
  sleep 0.5
  for _ in $(seq "$1"); do retry xdotool key Down; done
  retry xdotool key Return
  window_named "$2" >/dev/null || fail "no file chooser titled $2"
  sleep 0.5
  retry xdotool type --delay 20 "$3"
  retry xdotool key Return
}

# "File" > "Save Movie Frames" (the fifth item), answered with the name typed into the chooser.
save_movie_frames() {
  choose_file_item 5 'Save Movie As' "$1"
}

# "File" > "Set Movie Length" (the eighth item) with real input, the prompt left open with the
# pointer on it. Needs X and Y of the main window; sets them to the prompt's.
open_movie_length_prompt() {
  click_at $((X + 20)) $((Y + 12))
  sleep 0.5
  for _ in $(seq 8); do retry xdotool key Down; done
  retry xdotool key Return
  an_alert "movie length prompt"
  sleep 0.3
  geometry_of "$(other_windows | head -n 1)"
  retry xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT - 8))
  sleep 0.2
}

# set_movie_length SECONDS: the same prompt answered (a one-digit length); X and Y are the main
# window's again afterwards.
set_movie_length() {
  local x=$X y=$Y
  open_movie_length_prompt
  retry xdotool key BackSpace BackSpace "$1" Return
  windows_closed "movie length prompt"
  X=$x Y=$y
}

# set_autosave_interval SECONDS: the preference korvel reads at start, so that a test need not
# wait the default thirty seconds.
set_autosave_interval() {
  mkdir -p "$HOME/.fltk/korvel"
  printf '; FLTK preferences file format 1.0\n; vendor: korvel\n; application: korvel\n\n[.]\n\nautosaveInterval:%s\n' \
    "$1" >"$HOME/.fltk/korvel/korvel.prefs"
}

# unkeyed_script FILE: the default animation (47 curves without keys), 20 s long.
unkeyed_script() {
  {
    printf '20\n720\n480\n24\n47\n'
    for _ in $(seq 47); do printf '0\n0\n20\n0\n'; done
  } >"$1"
}
