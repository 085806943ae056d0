#!/usr/bin/env bash
# A render split into frame ranges, run through GNU parallel as a farm would run its chunks,
# gives the same files byte for byte as one whole render: particles included, since every chunk
# simulates from time 0.
set -euo pipefail
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY
bin=$(cd "$1" && pwd)
cli="$bin/korvel-cli"
script="$(cd "$(dirname "$0")/data" && pwd)/swing.ani"
source "$(dirname "$0")/support/scratch.bash"
command -v parallel >/dev/null || fail "GNU parallel is not installed (scripts/install-deps)"
mkdir "$out/whole" "$out/split"

"$cli" render "$script" --frames 0-23 --output "$out/whole/frame####.png" --quiet
parallel --will-cite --halt now,fail=1 -j 2 \
  "$cli" render "$script" --frames {} --output "$out/split/frame####.png" --quiet \
  ::: 0-5 6-11 12-17 18-23

[ "$(ls "$out/whole" | wc -l)" = 24 ] || fail "whole render: $(ls "$out/whole" | wc -l) frames"
[ "$(ls "$out/split" | wc -l)" = 24 ] || fail "split render: $(ls "$out/split" | wc -l) frames"
for f in "$out"/whole/*.png; do
  cmp -s "$f" "$out/split/$(basename "$f")" || fail "$(basename "$f") differs between the renders"
done

# The farm helpers: the chunks of the script's frames, and the Slurm array script run as its
# tasks would run it (without Slurm itself).
root="$(cd "$(dirname "$0")/../.." && pwd)"
chunks=$(KORVEL_CLI="$cli" "$root/scripts/frame-chunks" "$script" 6 | tr '\n' ' ')
[ "$chunks" = "0-5 6-11 12-17 18-23 24-24 " ] || fail "frame-chunks gave: $chunks"
mkdir "$out/slurm"
for task in 0 1 2 3 4 5; do
  SLURM_ARRAY_TASK_ID=$task KORVEL_CLI="$cli" "$root/scripts/slurm-render" "$script" \
    "$out/slurm/frame####.png" 6 --quiet >"$out/task$task.log"
done
grep -q 'no frames left' "$out/task5.log" || fail "task 5: $(cat "$out/task5.log")"
[ "$(ls "$out/slurm" | wc -l)" = 25 ] || fail "slurm tasks wrote $(ls "$out/slurm" | wc -l) frames"
for f in "$out"/whole/*.png; do
  cmp -s "$f" "$out/slurm/$(basename "$f")" || fail "$(basename "$f") differs in the Slurm render"
done

# The particles are really there: another seed scatters them elsewhere in a late frame.
"$cli" render "$script" --frame 20 --seed 12345 --output "$out/seed####.png" --quiet
! cmp -s "$out/seed0020.png" "$out/whole/frame0020.png" || fail "the seed changes nothing"
echo "PASS"
