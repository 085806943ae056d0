#!/usr/bin/env bash
# korvel-cli render to an MP4 video on a disk that fills up (a 64 kB tmpfs, mounted in a mount
# namespace of its own) and into a read-only folder: exit status 1 with one line, no partial or
# temporary file left, and the video that was there before still whole. Then the same render
# onto a disk with room gives a video.
set -euo pipefail
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY
bin=$(cd "$1" && pwd)
cli="$bin/korvel-cli"
script="$(cd "$(dirname "$0")/data" && pwd)/swing.ani"  # 2 s at 12 frames per second, 160x120
source "$(dirname "$0")/support/scratch.bash"
cd "$out"
unshare -r -m true 2>/dev/null || fail "this machine cannot make a mount namespace for the small disk"

mkdir disk
# shellcheck disable=SC2016
unshare -r -m bash -c '
  set -u
  cli=$1 script=$2 disk=$3
  mount -t tmpfs -o size=64k korvel-small "$disk" || exit 90
  printf "earlier video" >"$disk/shot.mp4"
  # 600 x 400 for the whole 2 s: about 200 kB at the best quality.
  "$cli" render "$script" --quiet --size 600x400 --crf 0 --output "$disk/shot.mp4" 2>full.err
  echo $? >full.status
  ls -A "$disk" >full.files
  cat "$disk/shot.mp4" >full.old
  mkdir "$disk/ro" && mount -o remount,ro "$disk"
  "$cli" render "$script" --quiet --output "$disk/ro/v.mp4" 2>ro.err
  echo $? >ro.status
  ls -A "$disk/ro" >ro.files
' bash "$cli" "$script" "$out/disk" || fail "the small disk could not be set up (status $?)"

[ "$(cat full.status)" = 1 ] || fail "full disk: status $(cat full.status), not 1: $(cat full.err)"
[ "$(wc -l <full.err)" = 1 ] || fail "full disk: not one line: $(cat full.err)"
grep -q "^korvel-cli: $out/disk/shot.mp4: No space left on device\$" full.err ||
  fail "full disk: $(cat full.err)"
[ "$(cat full.files)" = shot.mp4 ] || fail "full disk: left behind: $(tr '\n' ' ' <full.files)"
[ "$(cat full.old)" = "earlier video" ] || fail "full disk: the earlier video was changed"

[ "$(cat ro.status)" = 1 ] || fail "read-only folder: status $(cat ro.status): $(cat ro.err)"
[ "$(wc -l <ro.err)" = 1 ] || fail "read-only folder: not one line: $(cat ro.err)"
grep -q "^korvel-cli: $out/disk/ro/v.mp4: .*Read-only file system" ro.err ||
  fail "read-only folder: $(cat ro.err)"
[ ! -s ro.files ] || fail "read-only folder: left behind: $(cat ro.files)"

# With room, the same render writes the video.
"$cli" render "$script" --quiet --size 600x400 --crf 0 --output "$out/shot.mp4" ||
  fail "render with room failed"
[ "$(head -c 8 "$out/shot.mp4" | tail -c 4)" = ftyp ] || fail "shot.mp4 is no MP4 file"
echo "PASS"
