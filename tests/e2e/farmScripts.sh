#!/usr/bin/env bash
# The farm helpers as a cluster runs them, without Slurm itself: both check a chunk size the same
# way, they count frames with "korvel-cli info" (never by evaluating every curve at every frame),
# a task with options and no chunk size renders the default chunk, and each task appends to its
# log, so that a requeued task keeps the reason its first attempt failed.
set -euo pipefail
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY
bin=$(cd "$1" && pwd)
script="$(cd "$(dirname "$0")/data" && pwd)/swing.ani" # 2 s at 12 frames per second: frames 0-24
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$(dirname "$0")/support/scratch.bash"
cd "$out"

# korvel-cli as the helpers see it: each command is noted, and "curves" is refused.
printf '%s\n' '#!/usr/bin/env bash' \
  "echo \"\$1\" >>'$out/commands'" \
  "[ \"\$1\" != curves ] || { echo 'curves is not for counting frames' >&2; exit 1; }" \
  "exec '$bin/korvel-cli' \"\$@\"" >cli
chmod +x cli
export KORVEL_CLI="$out/cli"

"$bin/korvel-cli" info "$script" >info.txt
[ "$(cat info.txt)" = "$(printf 'length 2\nfps 12\nframes 25\nsize 160x120')" ] ||
  fail "info: $(cat info.txt)"

chunks=$("$root/scripts/frame-chunks" "$script" 10 | tr '\n' ' ')
[ "$chunks" = "0-9 10-19 20-24 " ] || fail "frame-chunks gave: $chunks"

# Options straight after the output pattern: the default chunk of 24 frames, so task 1 has frame 24.
mkdir frames
SLURM_ARRAY_TASK_ID=1 "$root/scripts/slurm-render" "$script" frames/f####.png --size 32x24 \
  --quiet >task1.log 2>&1 || fail "task 1: $(cat task1.log)"
grep -q 'frames 24-24' task1.log || fail "task 1: $(cat task1.log)"
[ "$(ls frames)" = f0024.png ] || fail "task 1 wrote: $(ls frames | tr '\n' ' ')"
[ "$(identify -format '%wx%h' frames/f0024.png)" = 32x24 ] || fail "the options were not passed on"
# A task past the last frame has nothing to do.
SLURM_ARRAY_TASK_ID=3 "$root/scripts/slurm-render" "$script" frames/f####.png 12 >task3.log 2>&1 ||
  fail "task 3: $(cat task3.log)"
grep -q 'no frames left' task3.log || fail "task 3: $(cat task3.log)"

# Chunk sizes that are not whole numbers from 1 up are refused by both, before any render.
for bad in 0 -3 x 1.5 99999999999999999999; do
  for helper in frame-chunks slurm-render; do
    args=("$script")
    [ "$helper" = frame-chunks ] || args+=(bad####.png)
    status=0
    SLURM_ARRAY_TASK_ID=0 "$root/scripts/$helper" "${args[@]}" "$bad" >bad.log 2>&1 || status=$?
    [ "$status" = 2 ] || fail "$helper with chunk size '$bad' exited $status: $(cat bad.log)"
    grep -q "FRAMES_PER_CHUNK must be a whole number from 1" bad.log ||
      fail "$helper with chunk size '$bad' said: $(cat bad.log)"
  done
done
[ -z "$(ls | grep '^bad[0-9]' || true)" ] || fail "a refused chunk size rendered frames"

# Slurm opens the task's log for appending.
grep -qx '#SBATCH --open-mode=append' "$root/scripts/slurm-render" ||
  fail "slurm-render truncates its log on a requeue"
if grep -qx curves commands; then fail "frames were counted by evaluating every curve"; fi
grep -qx info commands || fail "the helpers did not ask korvel-cli info"
echo "PASS"
