# Shared by every end-to-end script: a scratch folder $out with a home of its own, removed at the
# end (with korvel, if one was started as $pid, stopped), fail and retry. Source it after the
# script's own set-up.
out=$(mktemp -d /tmp/korvel-e2e-XXXXXX)
pid=""
cleanup() {
  if [ -n "${pid:-}" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$out"
}
trap cleanup EXIT

# The program keeps preferences in the user's folder: a home of the test's own, never the user's.
export HOME="$out/home"
mkdir -p "$HOME"

fail() {
  echo "FAIL: $*"
  exit 1
}

# X clients sometimes find the server too busy to connect; a failed call did nothing.
retry() {
  for _ in $(seq 20); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
