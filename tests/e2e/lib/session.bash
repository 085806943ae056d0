# Shared by the end-to-end scripts: a private display, failure and retry helpers, and starting
# korvel and finding its window. Source it first thing; it re-runs the script under Xvfb.
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
out=$(mktemp -d /tmp/korvel-e2e-XXXXXX)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$out"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
# X clients here sometimes find the server too busy to connect; a failed call did nothing.
retry() {
  for _ in $(seq 20); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# Waits up to 20 s for a visible window whose title matches the pattern; prints its id.
windowNamed() {
  local wid=""
  for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    kill -0 "$pid" 2>/dev/null || fail "korvel exited early: $(cat "$out/stderr")"
    sleep 0.1
  done
  return 1
}
# Starts korvel (from the folder given, arguments after it) and sets pid and wid.
startKorvel() {
  local dir=$1
  shift
  (cd "$dir" && exec ./korvel "$@") >"$out/stdout" 2>"$out/stderr" &
  pid=$!
  wid=$(windowNamed '^Korvel') || fail "no window titled Korvel"
}
# Sets X, Y, WIDTH and HEIGHT of a window.
geometryOf() {
  eval "$(retry xdotool getwindowgeometry --shell "$1")"
}
# A left click at a screen point, the button held for 150 ms as a hand does.
clickAt() {
  retry xdotool mousemove --sync "$1" "$2"
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}
