#!/usr/bin/env bash
# Installs the build with `cmake --install` into a temporary prefix and starts the installed korvel
# from a folder that holds nothing of korvel's, as someone who installed it would: the window
# shows the same scene as the build's own program, no alert, and the sample curve file was found.
# Then a broken shader file of the user's in the current folder is taken before the installed
# one, and the installed korvel-cli reads an installed sample.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
build=$(cd "$bin/.." && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

cmake --install "$build" --prefix "$out/prefix" >"$out/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$out/install.log")"
prefix=$out/prefix
[ -x "$prefix/bin/korvel" ] && [ -x "$prefix/bin/korvel-cli" ] || fail "the programs are not in bin"
mkdir "$out/elsewhere" "$out/mine"

# The build's program started from its own folder: the picture to compare with.
start_korvel "$bin/korvel" "$bin" build
wait_for_scene build "$out/build.png"
stop_korvel

start_korvel "$prefix/bin/korvel" "$out/elsewhere" installed
wait_for_scene installed "$out/installed.png"
no_alert installed
same_picture installed "$out/build.png" "$out/installed.png"
stop_korvel
if grep -q "Cannot open curve file." "$out/installed.stdout"; then
  fail "the installed program did not find its sample curve file"
fi

# The current folder comes first: a shader of the user's that does not compile is reported.
echo "void main() { this is not a shader }" >"$out/mine/sample_cartoon.frag"
start_korvel "$prefix/bin/korvel" "$out/mine" users-shader
an_alert users-shader
stop_korvel

# The command-line companion on an installed sample: the turret's base rotation (curve 27,
# the 29th column after the time) at two keys.
rows=$(cd "$out/elsewhere" && "$prefix/bin/korvel-cli" curves "$prefix/share/korvel/samples/turretSwing.ani" \
  --at 1.5,4.5 | cut -d, -f1,29 | tr '\n' ' ')
[ "$rows" = "time,Robot Arm/base rotation (theta) 1.5,90 4.5,-90 " ] || fail "korvel-cli on the installed sample printed: $rows"
# It renders with no display, its texture and shaders found in the installed data folder.
(cd "$out/elsewhere" && env -u DISPLAY "$prefix/bin/korvel-cli" render \
  "$prefix/share/korvel/samples/turretSwing.ani" --frame 3 --size 64x48 --output f#.png --quiet \
  2>"$out/render.err") || fail "the installed korvel-cli did not render: $(cat "$out/render.err")"
[ ! -s "$out/render.err" ] || fail "the installed korvel-cli warned: $(cat "$out/render.err")"
[ "$(identify -format '%wx%h' "$out/elsewhere/f3.png")" = 64x48 ] || fail "no 64x48 frame 3"
echo "PASS"
