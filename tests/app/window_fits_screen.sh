#!/usr/bin/env bash
# The toolkit's window on laptop and desktop screens at several scales, under a window manager
# with a 32-pixel panel along the bottom: the whole window lies in the work area, and where it
# fits at its scale it keeps its size (nothing changes). HXR_SHOT_DIR=DIR keeps a screenshot of
# each screen. Usage: window_fits_screen.sh TOOLKIT XSCREEN
set -uo pipefail
toolkit=$1 xscreen=$2
skip=77
for tool in Xvfb openbox; do
  if ! command -v $tool >/dev/null 2>&1; then
    echo "$tool is missing: install the test packages (scripts/setup)"
    [ "${CI:-}" = true ] && exit 1
    exit $skip
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${HXR_SHOT_DIR:-}

# one_screen SIZE SCALE [EXPECTED_WINDOW_SIZE]
one_screen() {
  local size=$1 scale=$2 expected=${3:-} display="" ready="" status=1
  rm -f "$work/display" "$work/panel"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
  local xvfb=$!
  for _ in $(seq 100); do
    display=$(cat "$work/display" 2>/dev/null)
    [ -n "$display" ] && break
    sleep 0.1
  done
  if [ -z "$display" ]; then
    echo "FAILED: $size: Xvfb did not start"; kill $xvfb 2>/dev/null; return 1
  fi
  export DISPLAY=:$display
  HOME=$work openbox --sm-disable >/dev/null 2>&1 &
  local wm=$!
  "$xscreen" panel 32 >"$work/panel" &
  local panel=$!
  for _ in $(seq 250); do
    ready=$(cat "$work/panel")
    [ -n "$ready" ] && break
    sleep 0.1
  done
  if [ "$ready" = ready ]; then
    HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=xcb \
      QT_SCALE_FACTOR=$scale HXR_FTDI=sim "$toolkit" >"$work/toolkit.log" 2>&1 &
    local program=$!
    local args=(check $program 60)
    [ -n "$expected" ] && args+=(--size "$expected")
    [ -n "$shots" ] && args+=(--shot "$shots/screen-${size}-at-${scale}.png")
    local report
    report=$("$xscreen" "${args[@]}")
    status=$?
    echo "$size at $scale: $report"
    [ $status -eq 0 ] || { echo "the toolkit's output:"; tail -20 "$work/toolkit.log"; }
    kill $program 2>/dev/null; wait $program 2>/dev/null
  else
    echo "FAILED: $size: the window manager did not leave the panel out of the work area"
    kill -0 $wm 2>/dev/null || echo "(the window manager ended)"
  fi
  kill $panel $wm 2>/dev/null; wait $panel $wm 2>/dev/null
  kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null
  [ $status -eq 0 ] && echo "ok: $size at $scale" || echo "FAILED: $size at $scale"
  return $status
}

failures=0
one_screen 1366x768 1 1000x700 || failures=$((failures + 1))
one_screen 1366x768 1.25 || failures=$((failures + 1))
one_screen 1920x1080 1.5 || failures=$((failures + 1))
one_screen 1920x1080 2 || failures=$((failures + 1))
one_screen 2560x1600 1 1000x700 || failures=$((failures + 1))
one_screen 2560x1600 2 2000x1400 || failures=$((failures + 1))
[ $failures -eq 0 ]
