#!/usr/bin/env bash
# Every sample script exported by korvel-cli as .glb and as .gltf (+ .bin) passes the glTF
# validator with no errors; its warnings are printed.
#   gltfValidator.sh BIN_DIR NPM_DIR     (NPM_DIR holds node_modules/gltf-validator)
set -euo pipefail
bin=$1
modules=$2/node_modules
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$modules/gltf-validator" ]; then
  echo "gltf-validator is not installed in $modules (scripts/test installs it)"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
files=()
for script in "$bin"/samples/*.ani; do
  name=$(basename "$script" .ani)
  for ext in glb gltf; do
    "$bin/korvel-cli" gltf "$script" --output "$out/$name.$ext" 2>"$out/err"
    grep -q "left out" "$out/err" || { echo "no line about what is left out:"; cat "$out/err"; exit 1; }
    files+=("$out/$name.$ext")
  done
  [ -s "$out/$name.bin" ] || { echo "no $name.bin beside $name.gltf"; exit 1; }
done
[ ${#files[@]} -eq 6 ] || { echo "expected three samples, found ${#files[@]} files"; exit 1; }
node "$here/validateGltf.js" "$modules" "${files[@]}"
