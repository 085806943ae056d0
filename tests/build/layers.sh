#!/usr/bin/env bash
# The libraries form layers that point one way, and the parts meant to run without a window stay
# free of the toolkit: checked on the build's own dependency graph, followed through every link,
# on the sources each library compiles and on the linked programs.
#   layers.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

cmake -S "$src" -B "$tmp/graph" -DKORVEL_TESTS=ON --graphviz="$tmp/graph.dot" >/dev/null
# "nodeN" [ label = "name" ...] and "nodeA" -> "nodeB" lines, as "from to" names.
awk '
  /label = "/ { match($0, /"node[0-9]+"/); id = substr($0, RSTART, RLENGTH)
                match($0, /label = "[^"]+"/); name[id] = substr($0, RSTART + 9, RLENGTH - 10) }
  / -> / { from[++n] = $1; to[n] = $3 }
  END { for (i = 1; i <= n; i++) print name[from[i]], name[to[i]] }
' "$tmp/graph.dot" >"$tmp/all"
awk '$1 ~ /^korvel_/ && $2 ~ /^korvel_/ && $2 != "korvel_shadertable"' "$tmp/all" >"$tmp/edges"
[ -s "$tmp/edges" ] || { echo "no library edges found in the dependency graph"; exit 1; }
if ! tsort "$tmp/edges" >/dev/null 2>"$tmp/tsort.err"; then
  echo "the libraries link each other in a cycle:"; cat "$tmp/tsort.err"; fail=1
fi

# Everything a target links, directly or through the libraries it links.
reach() {
  awk -v start="$1" '
    { next_[$1] = next_[$1] " " $2 }
    END { todo[1] = start; n = 1; seen[start] = 1
          for (i = 1; i <= n; i++) { k = split(next_[todo[i]], to, " ")
            for (j = 1; j <= k; j++) if (!(to[j] in seen)) { seen[to[j]] = 1; todo[++n] = to[j]; print to[j] } } }
  ' "$tmp/all"
}
# Fails when target reaches any name matching the pattern.
refuse() {
  local target=$1 pattern=$2 what=$3 found
  found=$(reach "$target" | grep -E "$pattern" || true)
  if [ -n "$found" ]; then
    echo "$target $what:" $found; fail=1
  fi
}
present() { awk -v t="$1" '$1 == t || $2 == t' "$tmp/all" | grep -q .; }

toolkit='^korvel_fltk$|fltk'
editor='^korvel_curveedit$|^korvel_curveview$'

# Nothing below the window links the toolkit, however far down the link.
for lib in korvel_ground korvel_curves korvel_curveedit korvel_particles korvel_gfx korvel_scene \
           korvel_view korvel_animation korvel_export korvel_offscreen korvel_imagewriter korvel_video \
           korvel_tools korvel_testsupport korvel-cli; do
  present "$lib" || { echo "$lib is missing from the dependency graph"; fail=1; continue; }
  refuse "$lib" "$toolkit" "links the toolkit"
done
# The model lies below the editor; the animation and the command line build no editor.
for lib in korvel_curves korvel_animation korvel_tools korvel-cli; do
  refuse "$lib" "$editor" "links the curve editor"
done
# The unit-test layer runs without a display: no test executable of it links the toolkit.
units=$(awk '$1 ~ /^unit_/ { print $1 }' "$tmp/all" | sort -u)
[ -n "$units" ] || { echo "no unit-test executables in the dependency graph"; fail=1; }
for exe in $units; do refuse "$exe" "$toolkit" "links the toolkit"; done

# The linked programs agree with the graph.
if ldd "$build/bin/korvel-cli" | grep -qi fltk; then
  echo "korvel-cli links the toolkit:"; ldd "$build/bin/korvel-cli" | grep -i fltk; fail=1
fi
if nm -C "$build/bin/korvel-cli" | grep -q 'GraphEditor::'; then
  echo "korvel-cli holds curve editor code:"; nm -C "$build/bin/korvel-cli" | grep -m3 'GraphEditor::'
  fail=1
fi
# FFmpeg's libraries come with a hundred more: only the encoder module, loaded for a video, links
# them, so that a program that writes no video never loads them.
for exe in korvel korvel-cli; do
  if ldd "$build/bin/$exe" | grep -q 'libav\|libswscale'; then
    echo "$exe links FFmpeg's libraries:"; ldd "$build/bin/$exe" | grep 'libav\|libswscale'; fail=1
  fi
done
[ -f "$build/lib/korvel/korvel-h264.so" ] || { echo "the encoder module is missing"; fail=1; }
for exe in "$build"/tests/unit_*; do
  [ -x "$exe" ] || continue
  if ldd "$exe" | grep -qi fltk; then echo "$(basename "$exe") links the toolkit"; fail=1; fi
done

# Every source of the toolkit-free libraries, and the header of the same name, includes no toolkit
# header; the model, the editor's logic and the animation include no OpenGL header either.
sources_of() {
  grep -o "CMakeFiles/$1\.dir/[^ ]* -c [^\"]*" "$build/compile_commands.json" | sed 's/.*-c //' || true
}
check_includes() {
  local lib=$1 pattern=$2 what=$3 files f h
  files=$(sources_of "$lib")
  [ -n "$files" ] || { echo "no sources of $lib in the compile commands"; fail=1; return; }
  for f in $files; do
    h=${f%.cpp}.h
    [ -f "$h" ] || h=
    if grep -nE "#include *[<\"]($pattern)" "$f" $h; then echo "$lib includes $what"; fail=1; fi
  done
}
for lib in korvel_ground korvel_curves korvel_curveedit korvel_particles korvel_gfx korvel_scene \
           korvel_view korvel_animation korvel_export korvel_offscreen korvel_imagewriter korvel_video \
           korvel_tools; do
  check_includes "$lib" "FL/" "a toolkit header"
done
for lib in korvel_curves korvel_curveedit korvel_animation; do
  check_includes "$lib" "GL/|GLES|EGL/" "an OpenGL header"
done
exit $fail
