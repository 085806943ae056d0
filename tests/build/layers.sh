#!/usr/bin/env bash
# Every folder is one layer. The table below says which folders each one may include; the checks
# read the sources themselves (every quoted include, resolved to the folder that holds the file),
# then the build's own dependency graph, followed through every link, and the linked programs.
#   layers.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# ---- The table: folder, then the folders below it that it may include.
LAYERS='
base
ground     base
curves     base
document   base curves
editors    base curves document
particles  base ground
gfx        base ground
scene      base ground curves particles gfx
view       base ground scene
export     base ground curves document particles scene
animation  base ground curves document particles gfx scene export
app        base ground curves document editors particles gfx scene view export animation
tools      base ground curves document particles gfx scene view export animation
python     base ground curves document particles gfx scene view export animation tools
'
# Toolkit headers: the window's folder only. OpenGL headers: never in the layers that are logic.
TOOLKIT_FOLDERS='app'
NO_OPENGL='base curves document editors animation'

folders=$(awk 'NF { print $1 }' <<<"$LAYERS")
allowed() { awk -v f="$1" '$1 == f { $1 = ""; print }' <<<"$LAYERS"; }

# Which folder holds each file name (the names are unique across the layers).
for f in $folders; do
  [ -d "$src/$f" ] || continue
  for file in "$src/$f"/*.h "$src/$f"/*.cpp; do
    [ -e "$file" ] && echo "${file##*/} $f"
  done
done >"$tmp/owners"
for f in $(awk '{ print $1 }' "$tmp/owners" | sort | uniq -d); do
  [ "$f" = main.cpp ] && continue
  echo "$f is in more than one folder:" $(awk -v n="$f" '$1 == n { print $2 }' "$tmp/owners")
  fail=1
done

for f in $folders; do
  [ -d "$src/$f" ] || continue
  ok=" $f $(allowed "$f") "
  for file in "$src/$f"/*.h "$src/$f"/*.cpp; do
    [ -e "$file" ] || continue
    rel=${file#"$src"/}
    while IFS= read -r line; do
      name=${line#*\"}
      name=${name%%\"*}
      owner=$(awk -v n="${name##*/}" '$1 == n { print $2; exit }' "$tmp/owners")
      [ -n "$owner" ] || continue  # a generated header or one of a test's
      if [[ "$ok" != *" $owner "* ]]; then
        echo "$rel includes $name from $owner/, which $f/ may not include"
        fail=1
      fi
    done < <(grep -E '^\s*#\s*include\s*"' "$file" || true)
    if [[ " $TOOLKIT_FOLDERS " != *" $f "* ]] && grep -nE '^\s*#\s*include\s*<FL/' "$file" >"$tmp/hit"; then
      echo "$rel includes a toolkit header outside app/:" $(cat "$tmp/hit"); fail=1
    fi
    if [[ " $NO_OPENGL " == *" $f "* ]] &&
       grep -nE '^\s*#\s*include\s*[<"](GL/|GLES|EGL/|glew)' "$file" >"$tmp/hit"; then
      echo "$rel includes an OpenGL header in $f/:" $(cat "$tmp/hit"); fail=1
    fi
  done
done

# ---- The build's dependency graph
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

toolkit='^korvel_fltk$|^korvel_display$|fltk'
# Nothing below the window links the toolkit, however far down the link.
for lib in korvel_base korvel_ground korvel_curves korvel_document korvel_editors \
           korvel_particles korvel_gfx korvel_scene korvel_view korvel_export korvel_animation \
           korvel_offscreen korvel_imagewriter korvel_video korvel_tools korvel_testsupport \
           korvel-cli korvel_python; do
  present "$lib" || { echo "$lib is missing from the dependency graph"; fail=1; continue; }
  refuse "$lib" "$toolkit" "links the toolkit"
done
# The animation and the command line build no editor.
for lib in korvel_document korvel_animation korvel_export korvel_tools korvel-cli korvel_python; do
  refuse "$lib" '^korvel_editors$' "links the editors"
done
# The unit-test layer runs without a display: no test executable of it links the toolkit.
units=$(awk '$1 ~ /^unit_/ { print $1 }' "$tmp/all" | sort -u)
[ -n "$units" ] || { echo "no unit-test executables in the dependency graph"; fail=1; }
for exe in $units; do refuse "$exe" "$toolkit" "links the toolkit"; done

# ---- The linked programs agree with the graph.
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
# The Python module, loaded into python3, brings no toolkit and no FFmpeg with it either.
module=$(ls "$build"/python/korvel.*.so 2>/dev/null | head -n 1)
if [ -z "$module" ]; then
  echo "the Python module is missing from $build/python"; fail=1
elif ldd "$module" | grep -qi 'fltk\|libav\|libswscale'; then
  echo "the Python module links the toolkit or FFmpeg:"; ldd "$module" | grep -i 'fltk\|libav\|libswscale'
  fail=1
fi
[ -f "$build/lib/korvel/korvel-h264.so" ] || { echo "the encoder module is missing"; fail=1; }
for exe in "$build"/tests/unit_*; do
  [ -x "$exe" ] || continue
  if ldd "$exe" | grep -qi fltk; then echo "$(basename "$exe") links the toolkit"; fail=1; fi
done
exit $fail
