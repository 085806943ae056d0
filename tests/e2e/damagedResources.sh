#!/usr/bin/env bash
# Starts korvel from resource folders with a damaged resource, as a person whose files went bad
# would: a named pipe in place of "shader.vert", then a "checkers.png" whose header claims
# 20000 x 20000 pixels. Each time the program must come up, show one alert, stay usable once
# the alert is closed, and quit through "File" > "Exit" with status 0.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d /tmp/korvel-e2e-XXXXXX)
trap 'rm -rf "$out"' EXIT
fail() {
  echo "FAIL ($case): $*"
  exit 1
}
retry() {
  for _ in $(seq 20); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# Korvel's visible top-level windows other than the main one (alerts, menus): on this private
# display every window is korvel's but one the size of the screen that is always there.
others() {
  local w
  for w in $(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null || true); do
    [ "$w" = "$wid" ] && continue
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 1600x1200' && continue
    echo "$w"
  done
}

run_case() {
  case=$1
  local folder=$out/$case
  mkdir -p "$folder"
  cp -r "$bin/curves" "$bin"/*.png "$bin"/*.vert "$bin"/*.frag "$folder/"
  ln -s "$bin/korvel" "$folder/korvel"
  "$2" "$folder"

  cd "$folder"
  ./korvel >"$folder/stdout" 2>"$folder/stderr" &
  pid=$!
  wid=""
  for _ in $(seq 600); do
    wid=$(xdotool search --onlyvisible --name '^Korvel$' 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "korvel exited early: $(cat "$folder/stderr")"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window titled Korvel"
  eval "$(retry xdotool getwindowgeometry --shell "$wid")"

  # The first frame loads the resources; the alert comes as a window of its own.
  local alert=""
  for _ in $(seq 600); do
    alert=$(others | head -n 1)
    [ -n "$alert" ] && break
    kill -0 "$pid" 2>/dev/null || fail "korvel exited: $(cat "$folder/stderr")"
    sleep 0.1
  done
  [ -n "$alert" ] || fail "no alert within a minute (start-up stuck?)"
  [ "$(others | wc -l)" = 1 ] || fail "more than one alert"
  # Return presses the alert's button; keys go to the window under the pointer.
  eval "$(retry xdotool getwindowgeometry --shell "$alert" | sed 's/^/A_/')"
  retry xdotool mousemove --sync $((A_X + A_WIDTH / 2)) $((A_Y + A_HEIGHT / 2))
  retry xdotool key Return
  for _ in $(seq 100); do
    [ -z "$(others)" ] && break
    sleep 0.1
  done
  [ -z "$(others)" ] || fail "the alert did not close"

  # Still usable: "File" > "Exit" ends it normally.
  retry xdotool mousemove --sync $((X + 15)) $((Y + 12)) click 1
  for _ in $(seq 100); do
    [ -n "$(others)" ] && break
    sleep 0.1
  done
  for _ in $(seq 10); do retry xdotool key Down; done
  retry xdotool key Return
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    fail "korvel did not exit through File > Exit"
  fi
  local status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "exit status $status: $(tail -n 20 "$folder/stderr")"
  cd "$out"
}

pipe_for_shader() { rm "$1/shader.vert" && mkfifo "$1/shader.vert"; }
oversized_texture() {
  cp "$source_dir/tests/fuzz/corpus/image/claims_20000x20000_empty_idat.png" "$1/checkers.png"
}

run_case "named pipe as shader.vert" pipe_for_shader
run_case "20000 x 20000 checkers.png" oversized_texture
echo "PASS"
