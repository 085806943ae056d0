#!/usr/bin/env bash
# The temporary files of korvel-cli render, as a render farm meets them:
# 1. A video render ended by SIGTERM, SIGINT, SIGHUP or SIGQUIT (sent by kill) ends with that
#    signal and leaves no temporary file, and no video, behind.
# 2. A video render stopped (as Ctrl+Z or a scheduler's suspend do) for longer than any sweep
#    waits, while other renders save into its folder from another PID namespace (a sandbox) and,
#    when the test runs as root, as another user: continued, it finishes, and its video is the
#    same as one rendered in one go. A user's file named like a temporary file stays.
# 3. A render killed outright (SIGKILL) leaves its temporary file; the next save into the folder
#    on this machine removes it.
set -euo pipefail
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY
bin=$(cd "$1" && pwd)
cli="$bin/korvel-cli"
still="$(cd "$(dirname "$0")/data" && pwd)/swing.ani"  # 2 s at 12 frames per second, 160x120
source "$(dirname "$0")/support/scratch.bash"
cd "$out"

# script SECONDS FILE: the default animation (47 curves without keys), SECONDS long.
script() {
  {
    printf '%s\n720\n480\n24\n47\n' "$1"
    for _ in $(seq 47); do printf '0\n0\n%s\n0\n' "$1"; done
  } >"$2"
}
script 600 long.ani
script 60 minute.ani
# The temporary files in a folder (not the user's look-alike of part 2).
temporaries() { find "$1" -maxdepth 1 -name '.korvel-save-*' ! -name '*-Ab12Cd' | sort; }
# writing FOLDER: waits until a render's temporary file is in FOLDER.
writing() {
  for _ in $(seq 200); do
    [ -n "$(temporaries "$1")" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the render in $1 ended early"
    sleep 0.05
  done
  fail "no temporary file in $1"
}

# ---- 1. Ended by a signal: nothing left.
for signal in TERM INT HUP QUIT; do
  mkdir "ended$signal"
  # A job started with & in a script has SIGINT and SIGQUIT ignored; a farm's are not.
  env --default-signal=INT,QUIT "$cli" render long.ani --size 64x48 --quiet \
    --output "ended$signal/take.mp4" 2>"ended$signal.err" &
  pid=$!
  writing "ended$signal"
  sleep 0.3
  kill -"$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: status $status: $(cat "ended$signal.err")"
  [ -z "$(ls -A "ended$signal")" ] || fail "SIG$signal left: $(ls -A "ended$signal")"
done

# ---- 2. Stopped past any age, while others save into the folder.
mkdir shared
chmod 755 "$out"
chmod 777 shared  # a render folder shared by several users
# A user's own file, named like a temporary file.
printf 'notes\n' >shared/.korvel-save-Ab12Cd
touch -d '-2 hours' shared/.korvel-save-Ab12Cd
"$cli" render minute.ani --size 64x48 --quiet --output whole.mp4
"$cli" render minute.ani --size 64x48 --quiet --output shared/take.mp4 2>stopped.err &
pid=$!
writing shared
kill -STOP "$pid"
trap 'kill -CONT "$pid" 2>/dev/null || true; cleanup' EXIT  # a stopped process ignores the end
writer=$(temporaries shared)
touch -d '-2 hours' "$writer"

saved=0
# A sandbox: a PID namespace of its own, where the stopped render is not to be seen.
if unshare -Urpf --mount-proc true 2>/dev/null; then
  unshare -Urpf --mount-proc "$cli" render "$still" --frame 0 --quiet --output shared/sandbox#.png ||
    fail "the sandbox's render failed"
  [ -e shared/sandbox0.png ] || fail "the sandbox's render wrote nothing"
  saved=$((saved + 1))
fi
# Another user, who cannot see root's processes.
if [ "$(id -u)" = 0 ]; then
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$cli" render "$still" --frame 0 --quiet --output shared/other#.png ||
    fail "the other user's render failed"
  [ -e shared/other0.png ] || fail "the other user's render wrote nothing"
  saved=$((saved + 1))
fi
[ "$saved" -gt 0 ] || { echo "SKIP: neither a PID namespace nor another user is at hand"; exit 77; }
[ -e "$writer" ] || fail "the stopped render's temporary file was removed"
kill -CONT "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" = 0 ] || fail "the continued render failed ($status): $(cat stopped.err)"
cmp -s shared/take.mp4 whole.mp4 || fail "the continued render's video differs from a whole one"
# A save on this machine, as this user, leaves the user's file too.
"$cli" render "$still" --frame 0 --quiet --output shared/own#.png
[ "$(cat shared/.korvel-save-Ab12Cd)" = notes ] || fail "the user's file was removed"

# ---- 3. Killed outright: the next save on this machine removes what it left.
mkdir killed
"$cli" render long.ani --size 64x48 --quiet --output killed/take.mp4 &
pid=$!
writing killed
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=""
[ -n "$(temporaries killed)" ] || fail "SIGKILL left no temporary file to sweep"
"$cli" render "$still" --frame 0 --quiet --output killed/next#.png
[ "$(ls -A killed)" = next0.png ] || fail "after the next save: $(ls -A killed)"
echo "PASS"
