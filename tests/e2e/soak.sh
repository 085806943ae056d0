#!/usr/bin/env bash
# Soak of the real window: starts korvel from its resource folder and drives it for SECONDS with
# bounded random input, as a person clicking about would: clicks and drags in the curve editor
# and the model view, selections in the trees and the property panel, the View menu's settings,
# play/stop/rewind, curve types, wrap, Zoom All, key presses. Any other window that appears (an
# alert, a popup menu left open) is closed. The resident memory is recorded every 30 s. Fails on
# a crash, a sanitizer report, or memory that still grows at every sample of the last half.
# Then quits through "File" > "Exit" so that the leak check at exit runs too.
# Usage: soak.sh BIN_DIR [SECONDS]   (KORVEL_SOAK_SEED picks the input sequence, default 1)
set -euo pipefail
if [ -z "${KORVEL_E2E_DISPLAY:-}" ]; then
  KORVEL_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi
bin=$1
seconds=${2:-${KORVEL_SOAK_SECONDS:-60}}
seed=${KORVEL_SOAK_SEED:-1}
interval=${KORVEL_SOAK_SAMPLE_SECONDS:-30}
RANDOM=$seed
source "$(dirname "$0")/support/korvelWindow.bash"
fail() {
  echo "FAIL: $*"
  echo "--- the last actions"
  tail -n 8 "$out/actions" || true
  echo "--- korvel's standard error (last 60 lines)"
  tail -n 60 "$out/stderr" || true
  exit 1
}
# Every report a sanitizer writes starts with one of these.
sanitizer_report() {
  grep -E -m1 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)' \
    "$out/stderr"
}
alive() { kill -0 "$pid" 2>/dev/null; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
# Visible top-level windows on our display.
top_levels() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | sort || true; }

cd "$bin"
# A small quarantine: freed memory held back by AddressSanitizer looks like growth until the
# quarantine is full, and 16 MB took longer than a one-minute soak to fill when the machine was
# busy. The program's own report options are kept otherwise.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=1" ./korvel >"$out/stdout" 2>"$out/stderr" &
pid=$!

wid=""
for _ in $(seq 600); do
  wid=$(xdotool search --onlyvisible --name '^Korvel$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  alive || fail "korvel exited early"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window titled Korvel"
eval "$(retry xdotool getwindowgeometry --shell "$wid")"
wx=$X
wy=$Y

# Waits until the model view shows the scene (its first frame), up to a minute.
first_frame() {
  for _ in $(seq 120); do
    if import -window root "$out/screen.png" 2>/dev/null; then
      local s
      s=$(convert "$out/screen.png" -crop "550x350+$((wx + 250))+$((wy + 25))" +repage \
        -format '%[fx:standard_deviation]' info: 2>/dev/null || echo 0)
      awk -v s="$s" 'BEGIN { exit !(s > 0.01) }' && return 0
    fi
    alive || return 1
    sleep 0.5
  done
  return 1
}
first_frame || fail "the model view never showed its first frame"
top_levels >"$out/baseline"

rnd() { echo $((RANDOM % ($2 - $1 + 1) + $1)); }
# No --sync: it waits forever when the pointer is already there. The server takes the motion
# before the button event that follows it.
at() { retry xdotool mousemove $((wx + $1)) $((wy + $2)); }
# The input sequence, for reproducing a failure with the same seed.
note() { echo "  $*" >>"$out/actions"; }
# A click as a person makes it: the button held about 150 ms.
click() {
  note click "$@"
  at "$1" "$2"
  retry xdotool mousedown "${3:-1}"
  sleep 0.15
  retry xdotool mouseup "${3:-1}"
}
drag() {
  local button=$5
  note drag "$@"
  at "$1" "$2"
  retry xdotool mousedown "$button"
  sleep 0.05
  for step in 1 2 3 4; do
    at $(($1 + ($3 - $1) * step / 4)) $(($2 + ($4 - $2) * step / 4))
    sleep 0.03
  done
  retry xdotool mouseup "$button"
}
# The display is ours alone: every visible top-level window that was not there when the main
# window came up is korvel's (an alert, a popup menu left open). Closed as a person would:
# Escape, then Return for a box that insists.
close_others() {
  local w
  for w in $(comm -13 "$out/baseline" <(top_levels)); do
    note close "$w"
    # Keys go to the window under the pointer.
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed 's/^/W_/')" || continue
    xdotool mousemove $((W_X + W_WIDTH / 2)) $((W_Y + W_HEIGHT / 2)) key Escape 2>/dev/null || true
    sleep 0.1
    if top_levels | grep -qx "$w"; then xdotool key Return 2>/dev/null || true; fi
    closed=$((closed + 1))
  done
}
# Item n (1-based) of the menu whose title is at x in the menu bar.
# A click that opens a popup (a menu, a choice), then n times Down and Return once it is open;
# nothing more when it does not open (an inactive choice).
popup_item() {
  local before
  before=$(top_levels | wc -l)
  click "$1" "$2"
  for _ in $(seq 50); do
    [ "$(top_levels | wc -l)" -gt "$before" ] && break
    sleep 0.1
  done
  [ "$(top_levels | wc -l)" -gt "$before" ] || return 0
  for _ in $(seq "$3"); do retry xdotool key Down; done
  retry xdotool key Return
}
menu_item() { popup_item "$1" 12 "$2"; }

KEYS=(Left Right Up Down Tab Home End Prior Next a s d w x z 1 2 3)
actions=0
closed=0
# The resident memory every 30 s for the record, and every 5 s for judging growth.
samples=()
fine=()
start=$SECONDS
next_sample=$SECONDS
next_fine=$SECONDS
while [ $((SECONDS - start)) -lt "$seconds" ]; do
  if [ "$SECONDS" -ge "$next_sample" ]; then
    samples+=("$(rss_kib)")
    next_sample=$((next_sample + interval))
  fi
  if [ "$SECONDS" -ge "$next_fine" ]; then
    fine+=("$(rss_kib)")
    next_fine=$((next_fine + 5))
  fi
  choice=$(rnd 0 11)
  echo "$actions: kind $choice" >>"$out/actions"
  case $choice in
    0 | 1) # the curve editor: clicks add and select points, drags move them or the view
      if [ $(rnd 0 1) = 0 ]; then
        click "$(rnd 260 790)" "$(rnd 410 540)" "$(rnd 1 3)"
      else
        drag "$(rnd 260 790)" "$(rnd 410 540)" "$(rnd 260 790)" "$(rnd 410 540)" "$(rnd 1 3)"
      fi ;;
    2 | 3) # the model view: rotate, pan and dolly the view camera
      drag "$(rnd 260 790)" "$(rnd 35 365)" "$(rnd 260 790)" "$(rnd 35 365)" "$(rnd 1 3)" ;;
    4) # the curves tree
      click 30 37
      click "$(rnd 10 240)" "$(rnd 55 620)" ;;
    5) # the modeler tree and the property panel under it
      click 95 37
      click "$(rnd 10 240)" "$(rnd 55 620)" ;;
    6) # View: draw modes, quality, markers
      menu_item 55 "$(rnd 1 8)" ;;
    7) # play/stop, rewind, to the end, and the time slider
      case $(rnd 0 3) in
        0) click 370 610 ;;
        1) click 345 610 ;;
        2) click 395 610 ;;
        3) click "$(rnd 460 790)" 610 ;;
      esac ;;
    8) # curve type of the selected curves
      popup_item 505 390 "$(rnd 0 4)" ;;
    9) # wrap and Zoom All
      if [ $(rnd 0 1) = 0 ]; then click 580 390; else click 680 390; fi ;;
    10 | 11) # key presses to whatever has the focus
      key=${KEYS[$(rnd 0 $((${#KEYS[@]} - 1)))]}
      note key "$key"
      retry xdotool key "$key" ;;
  esac
  actions=$((actions + 1))
  close_others
  alive || fail "korvel died after $actions actions"
  if sanitizer_report >/dev/null; then fail "sanitizer report: $(sanitizer_report)"; fi
done
samples+=("$(rss_kib)")
fine+=("$(rss_kib)")

echo "actions: $actions (seed $seed), windows closed: $closed"
echo "resident memory every ${interval} s (KiB): ${samples[*]}"
# A leak keeps growing at the pace it started with; a warm-up (caches, the first curves drawn)
# slows down. Failing needs growth at every 5-s sample of the last half, more than 2 MiB of it,
# and no slower than in the first half.
n=${#fine[@]}
half=$((n / 2))
growing=1
for ((i = half + 1; i < n; i++)); do
  [ "${fine[i]}" -ge "${fine[i - 1]}" ] || growing=0
done
first=$((fine[half] - fine[0]))
last=$((fine[n - 1] - fine[half]))
echo "growth (KiB): first half $first, last half $last"
if [ "$n" -ge 4 ] && [ "$growing" = 1 ] && [ "$last" -gt 2048 ] && [ "$last" -ge "$first" ]; then
  fail "resident memory still grows steadily over the last half"
fi

# "File" > "Exit", then the exit status and the sanitizers' last word (the leak check). The
# random input has usually changed the animation, so Exit asks whether to save it: Shift+Tab moves
# the focus from "Save" to "Don't Save", and Space presses it.
close_others
menu_item 15 14
# (the menu's own window needs a moment to go)
sleep 1
for _ in $(seq 50); do
  alive || break
  question=$(comm -13 "$out/baseline" <(top_levels) | head -n 1)
  if [ -n "$question" ]; then
    note answer "Don't Save"
    eval "$(xdotool getwindowgeometry --shell "$question" 2>/dev/null | sed 's/^/W_/')" || true
    retry xdotool mousemove $((W_X + W_WIDTH / 2)) $((W_Y + W_HEIGHT / 2))
    sleep 0.3
    retry xdotool key shift+Tab space
    break
  fi
  sleep 0.1
done
for _ in $(seq 300); do
  alive || break
  sleep 0.1
done
if alive; then
  kill "$pid"
  fail "korvel did not exit through File > Exit"
fi
status=0
wait "$pid" || status=$?
if sanitizer_report >/dev/null; then fail "sanitizer report: $(sanitizer_report)"; fi
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS"
