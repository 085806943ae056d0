#!/usr/bin/env bash
# Starts korvel from resource folders with a damaged resource, as a person whose files went bad
# would: a named pipe in place of "shader.vert", then a "checkers.png" whose header claims
# 20000 x 20000 pixels. Each time the program must come up, show one alert, stay usable once
# the alert is closed, and quit through "File" > "Exit" with status 0.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"
fail() {
  echo "FAIL ($case): $*"
  exit 1
}
run_case() {
  case=$1
  local folder=$out/$case
  mkdir -p "$folder"
  cp -r "$bin/curves" "$bin"/*.png "$bin"/*.vert "$bin"/*.frag "$folder/"
  ln -s "$bin/korvel" "$folder/korvel"
  "$2" "$folder"

  start_korvel "$folder/korvel" "$folder" "$2"

  # The first frame loads the resources; the alert comes as a window of its own.
  local alert=""
  for _ in $(seq 600); do
    alert=$(other_windows | head -n 1)
    [ -n "$alert" ] && break
    kill -0 "$pid" 2>/dev/null || fail "korvel exited: $(cat "$out/$2.stderr")"
    sleep 0.1
  done
  [ -n "$alert" ] || fail "no alert within a minute (start-up stuck?)"
  [ "$(other_windows | wc -l)" = 1 ] || fail "more than one alert"
  # Return presses the alert's button; keys go to the window under the pointer.
  eval "$(retry xdotool getwindowgeometry --shell "$alert" | sed 's/^/A_/')"
  retry xdotool mousemove --sync $((A_X + A_WIDTH / 2)) $((A_Y + A_HEIGHT / 2))
  retry xdotool key Return
  windows_closed "$2 alert"

  # Still usable: "File" > "Exit" ends it normally.
  exit_through_menu "$2"
  cd "$out"
}

pipe_for_shader() { rm "$1/shader.vert" && mkfifo "$1/shader.vert"; }
oversized_texture() {
  cp "$source_dir/tests/fuzz/corpus/image/claims_20000x20000_empty_idat.png" "$1/checkers.png"
}

run_case "named pipe as shader.vert" pipe_for_shader
run_case "20000 x 20000 checkers.png" oversized_texture
echo "PASS"
