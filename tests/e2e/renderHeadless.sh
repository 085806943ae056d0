#!/usr/bin/env bash
# korvel-cli render and ray with no display at all (DISPLAY unset, no Xvfb), from a folder that
# is not the program's, as a render-farm node runs them: the requested frames at the requested
# size, frames that differ where the animation moves, JPEG output, the progress line, the exit
# statuses, and an interrupted render that leaves only whole frames.
set -euo pipefail
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY
bin=$(cd "$1" && pwd)
cli="$bin/korvel-cli"
script="$(cd "$(dirname "$0")/data" && pwd)/swing.ani"  # 2 s at 12 frames per second, 160x120
source "$(dirname "$0")/support/scratch.bash"
cd "$out"

# ---- The requested frames at the requested size
mkdir png
"$cli" render "$script" --frames 0-23 --size 96x72 --output png/f####.png --quiet
[ "$(ls png | wc -l)" = 24 ] || fail "expected 24 frames, got: $(ls png | tr '\n' ' ')"
[ -f png/f0023.png ] && [ ! -e png/f0024.png ] || fail "frames 0-23 only"
for f in png/f0000.png png/f0023.png; do
  [ "$(identify -format '%m %wx%h' "$f")" = "PNG 96x72" ] || fail "$f is $(identify "$f")"
done
# The arm turns and the camera circles: neighbouring frames differ in their pixels.
for k in 0 5 11 22; do
  a=$(printf 'png/f%04d.png' "$k")
  b=$(printf 'png/f%04d.png' $((k + 1)))
  diff=$(compare -metric AE "$a" "$b" null: 2>&1 || true)
  [ "${diff%% *}" -gt 0 ] 2>/dev/null || fail "$a and $b show the same picture ($diff)"
done
# Not a blank frame: the ground, the arm and the sky are different colours.
colours=$(convert png/f0010.png -format '%k' info:)
[ "$colours" -gt 20 ] || fail "frame 10 has only $colours colours"

# ---- No X server reachable at all: a private network namespace (no abstract X sockets) and an
# empty X socket folder, where the machine allows making them (root, namespaces available).
if [ "$(id -u)" = 0 ] && unshare --net --mount true 2>/dev/null; then
  mkdir isolated
  unshare --net --mount sh -c 'mount -t tmpfs none /tmp/.X11-unix 2>/dev/null || true
    [ -z "$(ls -A /tmp/.X11-unix 2>/dev/null)" ] || exit 3
    exec "$0" render "$1" --frames 10-11 --size 96x72 --output isolated/f####.png --quiet' "$cli" "$script" ||
    fail "render with no X server reachable: status $?"
  cmp -s isolated/f0010.png png/f0010.png && ! cmp -s isolated/f0010.png isolated/f0011.png ||
    fail "frames rendered with no X server reachable differ from the others"
else
  echo "note: no private namespaces here; DISPLAY is unset all the same"
fi

# ---- The script's movie size by default; JPEG by extension with a quality; the progress line
"$cli" render "$script" --frames 3-4 --output 'j-##.jpg' --quality 60 2>progress.txt
[ "$(identify -format '%m %wx%h' j-03.jpg)" = "JPEG 160x120" ] || fail "j-03.jpg: $(identify j-03.jpg)"
grep -q '^korvel-cli: frame 4 (2 of 2), [0-9.]* frames/s$' progress.txt ||
  fail "no progress line: $(cat progress.txt)"

# ---- ray: the scene text of one frame on standard output
"$cli" ray "$script" --frame 12 >scene.ray 2>/dev/null
head -n 1 scene.ray | grep -qx 'JWQ-raytracer 1.0' || fail "ray output: $(head -n 3 scene.ray)"
grep -q 'aspectratio = 1.333333' scene.ray || fail "ray aspect is not 160/120"

# ---- Exit statuses: 0 for help, 2 with one line for wrong usage, 1 with one line for bad input
"$cli" --help | grep -q '^usage: korvel-cli' || fail "--help"
"$cli" render --help | grep -q -- '--frames A-B' || fail "render --help"
"$cli" --version | grep -q '^korvel-cli ' || fail "--version"
expect() {
  local status=$1
  shift
  local got=0
  "$@" >stdout.txt 2>stderr.txt || got=$?
  [ "$got" = "$status" ] || fail "$* exited $got, not $status: $(cat stderr.txt)"
  [ "$(wc -l <stderr.txt)" = 1 ] || fail "$* printed not one line: $(cat stderr.txt)"
  [ ! -s stdout.txt ] || fail "$* printed on standard output"
}
mkdir bad
expect 2 "$cli" render "$script" --frames 3 --output bad/f#.png
expect 2 "$cli" render "$script" --no-such-option
expect 2 "$cli" frobnicate "$script"
expect 1 "$cli" render "$script" --frames 9-3 --output bad/f#.png
expect 1 "$cli" render "$script" --frames 20-25 --output bad/f#.png
expect 1 "$cli" render "$script" --size 0x100 --output bad/f#.png
expect 1 "$cli" render "$script" --output bad/f#.tiff
touch plain
expect 1 "$cli" render "$script" --output plain/f#.png
expect 1 "$cli" render "$script" --output plain/below/f#.png
expect 1 "$cli" render no-such-script.ani --output bad/f#.png
grep -q 'no-such-script.ani: No such file or directory' stderr.txt || fail "the file is not named"
[ -z "$(ls -A bad)" ] || fail "bad input wrote files: $(ls -A bad)"
# A missing output folder is made, with the folders above it.
"$cli" render "$script" --frame 3 --output made/deeper/f#.png --quiet
[ "$(ls made/deeper)" = f3.png ] || fail "made/deeper holds: $(ls -A made/deeper 2>&1)"

# ---- An interrupted render leaves only whole frames and no temporary files
mkdir cut
"$cli" render "$script" --size 1280x960 --output cut/f####.png --quiet &
pid=$!
for _ in $(seq 600); do
  [ -e cut/f0002.png ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$pid" 2>/dev/null || status=$?
[ "$status" = 143 ] || fail "the render was not interrupted (status $status)"
written=$(ls cut | wc -l)
[ "$written" -ge 1 ] || fail "no frame before the interruption"
for f in cut/*; do
  convert "$f" -format '%wx%h' info: 2>/dev/null | grep -qx 1280x960 || fail "$f is not a whole frame"
done
[ -z "$(ls -A cut | grep -v '^f[0-9]*\.png$' || true)" ] || fail "left behind: $(ls -A cut)"
echo "PASS"
