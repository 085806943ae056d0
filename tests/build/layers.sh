#!/usr/bin/env bash
# The libraries form layers that point one way, and the parts meant to run without a window stay
# free of the toolkit: checked on the build's own dependency graph and on the linked program.
#   layers.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

cmake -S "$src" -B "$tmp/graph" -DKORVEL_TESTS=OFF --graphviz="$tmp/graph.dot" >/dev/null
# "nodeN" [ label = "name" ...] and "nodeA" -> "nodeB" lines; keep edges between our libraries.
awk '
  /label = "/ { match($0, /"node[0-9]+"/); id = substr($0, RSTART, RLENGTH)
                match($0, /label = "[^"]+"/); name[id] = substr($0, RSTART + 9, RLENGTH - 10) }
  / -> / { from[++n] = $1; to[n] = $3 }
  END { for (i = 1; i <= n; i++) {
          a = name[from[i]]; b = name[to[i]]
          if (a ~ /^korvel_/ && b ~ /^korvel_/ && b != "korvel_shadertable") print a, b } }
' "$tmp/graph.dot" >"$tmp/edges"
[ -s "$tmp/edges" ] || { echo "no library edges found in the dependency graph"; exit 1; }
if ! tsort "$tmp/edges" >/dev/null 2>"$tmp/tsort.err"; then
  echo "the libraries link each other in a cycle:"; cat "$tmp/tsort.err"; fail=1
fi

# Nothing below the window links the toolkit.
for lib in korvel_ground korvel_curves korvel_particles korvel_gfx korvel_scene korvel_view \
           korvel_animation korvel_offscreen korvel_video korvel_tools; do
  if awk -v lib="$lib" '$1 == lib' "$tmp/edges" | grep -q ' korvel_fltk$'; then
    echo "$lib links the toolkit"; fail=1
  fi
done
if ldd "$build/bin/korvel-cli" | grep -qi fltk; then
  echo "korvel-cli links the toolkit:"; ldd "$build/bin/korvel-cli" | grep -i fltk; fail=1
fi

# The animation core includes no toolkit or OpenGL header.
if grep -nE '#include *[<"](FL/|GL/)' "$src"/app/animation.h "$src"/app/animation.cpp; then
  echo "the animation core includes a toolkit or OpenGL header"; fail=1
fi
exit $fail
