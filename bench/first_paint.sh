#!/usr/bin/env bash
# The start as a user pays it, as whole processes, interleaved (bench/interleave.py): the
# organiser's real start on a store of TASKS tasks (bench_first_paint) against a bare window
# of the same size that draws text (bench_bare_window: the organiser's seven top-level menus,
# a heading label, a status line). Both report their first paint since the spawn; the
# organiser goes on until the weekday archive of the start is written, so its peak memory and
# its CPU time hold the whole start. Memory is the organiser's peak above the bare window's,
# against the store file's size. ../shared/bench/gen_peers.py writes the store.
# ORVENDA_BASELINE_PROBE names another build's bench_first_paint to run beside (before and
# after a change, in one run); RUNS sets the number of runs (20); ORVENDA_BENCH_BLOCKS=1 adds
# the longest time the event loop was busy after the first paint (max_block_ms).
# Usage: bench/first_paint.sh [TASKS] [BUILD_DIR] [DISPLAY_NUMBER]
# Uses the X server on the display when one answers there, else starts Xvfb and openbox.
# Needs Debian's xvfb, openbox and x11-utils.
set -euo pipefail
tasks=${1:-100000}
build=${2:-build-bench}
display=:${3:-97}
here=$(cd "$(dirname "$0")/.." && pwd)
gen=${ORVENDA_GEN_PEERS:-$here/../shared/bench/gen_peers.py}
[ -f "$gen" ] || gen=$here/../../shared/bench/gen_peers.py
probe="$here/$build/bench/bench_first_paint"
bare="$here/$build/bench/bench_bare_window"
work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup()
{
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

python3 "$gen" "$tasks" "$work" >/dev/null
mkdir -p "$work/config"
if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    DISPLAY=$display openbox >/dev/null 2>&1 &
    wm_pid=$!
    sleep 1
fi

export DISPLAY=$display QT_QPA_PLATFORM=xcb
organiser="ORVENDA_HOME=$work XDG_CONFIG_HOME=$work/config $probe"
size=$(env ORVENDA_HOME="$work" XDG_CONFIG_HOME="$work/config" ORVENDA_PRINT_SIZE=1 "$probe")
width=${size%x*}
height=${size#*x}
store=$(stat -c %s "$work/grid.grd")
echo "$tasks tasks, grid.grd $store bytes; main window ${width}x${height} at first paint"
commands=("bare=$bare $width $height" "organiser=$organiser")
if [ -n "${ORVENDA_BASELINE_PROBE:-}" ]; then
    commands+=("baseline=ORVENDA_HOME=$work XDG_CONFIG_HOME=$work/config $ORVENDA_BASELINE_PROBE")
fi
python3 "$here/bench/interleave.py" --spawn "$here/$build/bench/bench_spawn" --runs "${RUNS:-20}" "${commands[@]}" | tee "$work/out"
awk -v store="$store" '
    $1 == "MEDIAN" && $3 == "peak_kb" { peak[$2] = $4 }
    END {
        above = (peak["organiser"] - peak["bare"]) * 1024
        printf "\npeak memory above the bare window: %.1f MB = %.3fx the store file (%.1f MB)\n",
               above / 1e6, above / store, store / 1e6
    }' "$work/out"
