#!/usr/bin/env bash
# "File" > "Export glTF" in the real program, chosen with the mouse and the keyboard: the file
# chooser takes a typed name, and a binary glTF file of the scene appears under it.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

start_korvel "$bin/korvel" "$bin" gltf
wait_for_scene gltf "$out/start.png"

# "File" > "Export glTF", the second item.
choose_file_item 2 'Export glTF' "$out/arm.glb"

for _ in $(seq 100); do
  [ -s "$out/arm.glb" ] && break
  sleep 0.1
done
[ -s "$out/arm.glb" ] || fail "no arm.glb was written: $(cat "$out/gltf.stderr")"
[ "$(head -c 4 "$out/arm.glb")" = glTF ] || fail "arm.glb does not start as a binary glTF file"
grep -q '"name":"Claw"' "$out/arm.glb" || fail "arm.glb has no claw node"
grep -q "left out" "$out/gltf.stderr" || fail "no line about what is left out: $(cat "$out/gltf.stderr")"
# Nothing but the file: no temporary left beside it.
[ "$(ls -A "$out" | grep -c '^arm')" = 1 ] || fail "more than arm.glb: $(ls -A "$out")"
windows_closed "the file chooser"
exit_through_menu gltf
echo "PASS"
