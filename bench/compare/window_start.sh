#!/usr/bin/env bash
# Whole-process start of the window on an X display until the main window is mapped and
# shown: with the start picture (the default) and with it switched off by the user's
# settings ("showsplash=0"); also a second start that hands a file to a running window and
# ends (ORVALIS_ALLOW_MULTIPLE_INSTANCES=0). Each start has a fresh home folder.
# Needs Xvfb and xdotool (skips without them); Xvfb picks a free display number.
# Prints seconds (best and median of RUNS, default 5).
set -euo pipefail
orvalis=${ORVALIS_BIN:-build-bench/src/orvalis}
[[ -x "$orvalis" ]] || { echo "orvalis not found at $orvalis" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 0; }
done
orvalis=$(realpath "$orvalis")
runs=${RUNS:-5}
work=$(mktemp -d /tmp/orvalis-winstart-XXXXXX)
Xvfb -displayfd 3 -screen 0 1400x900x24 3>"$work/display" 2>/dev/null &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
while [[ ! -s "$work/display" ]]; do sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")" QT_XCB_NO_XI2=1 LC_ALL=C.UTF-8

now() { date +%s%N; }
# Seconds from the start of orvalis (with the given settings text) to its main window shown.
start_once() {  # start_once SETTINGS_TEXT
  local home=$work/home$RANDOM pid t0 id=""
  mkdir -p "$home/.config/Halvern/Orvalis"
  [[ -n "$1" ]] && printf '%b' "$1" >"$home/.config/Halvern/Orvalis/start.ovs"
  t0=$(now)
  HOME=$home XDG_CONFIG_HOME=$home/.config "$orvalis" >/dev/null 2>&1 &
  pid=$!
  # The main window: the visible one of this process at least 800 pixels wide.
  while [[ -z "$id" ]]; do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      if [[ $(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[1] }') -ge 800 ]]; then id=$w; fi
    done
  done
  awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
summary() {  # best and median of the numbers on stdin
  sort -n | awk '{ v[NR] = $1 } END { printf "best %.3f s, median %.3f s\n", v[1], v[int((NR + 1) / 2)] }'
}
echo "window shown, start picture on:  $(for ((i = 0; i < runs; i++)); do start_once ""; done | summary)"
echo "window shown, start picture off: $(for ((i = 0; i < runs; i++)); do start_once '[systemintegration]\nshowsplash=0\n'; done | summary)"

# A second start handing a file to the running window.
home=$work/single
mkdir -p "$home/.config" "$home/run"
chmod 700 "$home/run"
printf 'x\n' >"$work/a.txt"
export ORVALIS_ALLOW_MULTIPLE_INSTANCES=0 XDG_RUNTIME_DIR=$home/run
HOME=$home XDG_CONFIG_HOME=$home/.config "$orvalis" >/dev/null 2>&1 &
first=$!
sleep 3
hand_over() {
  local t0
  t0=$(now)
  HOME=$home XDG_CONFIG_HOME=$home/.config "$orvalis" "$work/a.txt" >/dev/null 2>&1
  awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }'
}
echo "second start handing over a file: $(for ((i = 0; i < runs; i++)); do hand_over; done | summary)"
kill "$first"
wait "$first" 2>/dev/null || true
