#!/usr/bin/env bash
# Builds the Debian package with `cpack -G DEB`, unpacks it into a scratch root and checks it as
# an installed system would use it: the package depends on the package of every library the
# programs load, the desktop entry validates and names an installed icon, the manual pages
# format cleanly, lintian reports no errors, the copyright file states the licence, korvel-cli
# and the Python module run on an installed sample, and korvel started from an unrelated folder shows the build's
# scene without an alert.
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$(cd "$1" && pwd)
build=$(cd "$bin/.." && pwd)
source "$(dirname "$0")/support/korvelWindow.bash"

(cd "$build" && cpack -G DEB -B "$out/package") >"$out/cpack.log" 2>&1 || fail "cpack: $(cat "$out/cpack.log")"
deb=$(ls "$out"/package/korvel_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no korvel_*_amd64.deb: $(ls "$out/package")"
root=$out/root
dpkg-deb -x "$deb" "$root"

# ---- The build's one version.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version), not $version"
[ "$("$root/usr/bin/korvel-cli" --version)" = "korvel-cli $version" ] || fail "the installed korvel-cli --version disagrees"

# ---- What Debian's own checker finds: no errors (warnings are listed in the log).
lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1 || fail "lintian: $(grep -v '^[WIN]: ' "$out/lintian.log")"
grep -q '^License: GPL-3+' "$root/usr/share/doc/korvel/copyright" || fail "the copyright file states no GPL-3+ licence"
zcat "$root/usr/share/doc/korvel/changelog.gz" | sed -n 1p | grep -q '^korvel (' || fail "no package changelog"

# ---- Dependencies: the package of every library either program links directly.
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *-dev*) fail "a development package among the dependencies: $depends" ;; esac
# Every package named, alternatives included, one a line.
tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' >"$out/depends"
# The programs, and the encoder module they load for a video.
module=$(ls "$root"/usr/lib/python3/dist-packages/korvel.*.so 2>/dev/null | head -n 1)
[ -n "$module" ] || fail "the Python module is not in /usr/lib/python3/dist-packages"
for exe in "$root/usr/bin/korvel" "$root/usr/bin/korvel-cli" "$root/usr/lib/korvel/korvel-h264.so" "$module"; do
  program=$(basename "$exe")
  [ -f "$exe" ] || fail "$exe is not installed"
  for lib in $(readelf -d "$exe" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    # The dynamic loader is listed by its path alone; position-independent libraries that use
    # thread-local storage name it (its __tls_get_addr).
    path=$(ldd "$exe" | awk -v l="$lib" '$1 == l { print $3 } $1 ~ "/" l "$" { print $1 }')
    [ -n "$path" ] || fail "$program: $lib not found on this system"
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || dpkg -S "$(realpath "$path")")
    package=${owner%%:*}
    grep -qxF "$package" "$out/depends" || fail "$program loads $lib of $package, which Depends lacks: $depends"
  done
done

# ---- The Python module imports from an unrelated folder and reads an installed sample; the
# interpreter and NumPy are recommended (the window and korvel-cli need neither).
dpkg-deb -f "$deb" Recommends | grep -q 'python3-numpy' || fail "the package does not recommend python3-numpy"
# A module built with the sanitizers needs their runtimes loaded first into the interpreter.
preload=$(ldd "$module" | awk '/lib(asan|ubsan)\.so/ {print $3}' | paste -sd: -)
length=$(cd "$out" && LD_PRELOAD=$preload ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  PYTHONPATH=$root/usr/lib/python3/dist-packages /usr/bin/python3 -c \
  "import korvel; print(korvel.open('$root/usr/share/korvel/samples/turretSwing.ani').length)" 2>&1) ||
  fail "the installed Python module: $length"
[ "$length" = "6.0" ] || fail "the installed Python module read a length of $length"

# ---- Desktop entry, icon, manual pages.
desktop=$root/usr/share/applications/korvel.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ "$(identify -format '%m %wx%h' "$png" 2>/dev/null)" = "PNG ${size}x${size}" ] || fail "no ${size}x${size} icon $png"
done
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_name" ] || fail "the desktop entry starts $exec_name, which is not installed"
# ---- A file manager opens scripts with Korvel: the entry takes the file, and the installed file
# type claims scripts (and still leaves animated cursors, which share the extension, to theirs).
grep -qx 'Exec=korvel %f' "$desktop" || fail "the desktop entry does not pass the file: $(grep ^Exec= "$desktop")"
mime=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$desktop")
[ -n "$mime" ] || fail "the desktop entry names no file type"
xml=$root/usr/share/mime/packages/korvel.xml
grep -q "type=\"$mime\"" "$xml" 2>/dev/null || fail "no file type $mime installed in $xml"
share=$out/share
mkdir -p "$share/mime/packages" "$share/applications"
cp "$xml" "$share/mime/packages/"
cp "$desktop" "$share/applications/"
# What the packages' triggers do on installation.
update-mime-database "$share/mime"
update-desktop-database "$share/applications"
cp "$root/usr/share/korvel/samples/turretSwing.ani" "$out/shot.ani"
printf 'RIFF\0\0\0\0ACON' >"$out/cursor.ani"
type_of() {
  XDG_DATA_HOME=$share XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'
}
[ "$(type_of "$out/shot.ani")" = "$mime" ] || fail "a script is of type $(type_of "$out/shot.ani")"
[ "$(type_of "$out/cursor.ani")" != "$mime" ] || fail "an animated cursor is taken for a script"
default=$(PATH="$root/usr/bin:$PATH" XDG_DATA_HOME=$share XDG_DATA_DIRS=/usr/share gio mime "$mime" 2>/dev/null | sed -n 1p)
[[ $default == *korvel.desktop ]] || fail "scripts do not open with korvel: $default"

for page in korvel korvel-cli; do
  man=$root/usr/share/man/man1/$page.1.gz
  [ -s "$man" ] || fail "no manual page $man"
  warnings=$(zcat "$man" | groff -man -ww -z -Tutf8 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done

# ---- The installed programs, started from a folder with nothing of korvel's.
mkdir "$out/elsewhere"
# The installed korvel-cli finds its encoder module for a video.
(cd "$out/elsewhere" && "$root/usr/bin/korvel-cli" render "$root/usr/share/korvel/samples/turretSwing.ani" \
  --frames 0-2 --size 64x48 --quiet --output clip.mp4) || fail "the installed korvel-cli wrote no video"
[ -s "$out/elsewhere/clip.mp4" ] || fail "the installed korvel-cli left no clip.mp4"
rows=$(cd "$out/elsewhere" && "$root/usr/bin/korvel-cli" curves "$root/usr/share/korvel/samples/turretSwing.ani" \
  --at 1.5,4.5 | cut -d, -f1,29 | tr '\n' ' ')
[ "$rows" = "time,Robot Arm/base rotation (theta) 1.5,90 4.5,-90 " ] || fail "the installed korvel-cli printed: $rows"

start_korvel "$bin/korvel" "$bin" build
wait_for_scene build "$out/build.png"
stop_korvel

start_korvel "$root/usr/bin/korvel" "$out/elsewhere" installed
wait_for_scene installed "$out/installed.png"
no_alert installed
same_picture installed "$out/build.png" "$out/installed.png"
stop_korvel
if grep -q "Cannot open curve file." "$out/installed.stdout"; then
  fail "the installed program did not find its sample curve file"
fi
echo "PASS"
