#!/usr/bin/env bash
# The build's one version, as the CMake project gives it, is what both programs' --version print
# and what the manual pages' footers carry; korvel --version prints it without a display, so it
# opens no window. (The package's own version is checked in debPackage.sh, "About Korvel" in the
# window tests.)
set -euo pipefail
bin=$(cd "$1" && pwd)
build=$(cd "$bin/.." && pwd)
source "$(dirname "$0")/support/scratch.bash"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

status=0
printed=$(env -u DISPLAY "$bin/korvel" --version 2>"$out/korvel.err") || status=$?
[ "$status" = 0 ] || fail "korvel --version exited with $status: $(cat "$out/korvel.err")"
[ "$printed" = "korvel $version" ] || fail "korvel --version printed '$printed', not 'korvel $version'"
[ ! -s "$out/korvel.err" ] || fail "korvel --version wrote to standard error: $(cat "$out/korvel.err")"

printed=$("$bin/korvel-cli" --version)
[ "$printed" = "korvel-cli $version" ] || fail "korvel-cli --version printed '$printed'"

for page in korvel korvel-cli; do
  footer=$(zcat "$build/packaging/$page.1.gz" | sed -n 's/^\.TH [^ ]* [^ ]* "[^"]*" "\([^"]*\)".*/\1/p')
  [ "$footer" = "Korvel $version" ] || fail "$page.1 names '$footer' in its footer"
done
echo "PASS"
