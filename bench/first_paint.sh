#!/usr/bin/env bash
# Cold start to first paint as whole processes: the organiser's real start on a store of TASKS
# tasks (bench_first_paint, which ends at the main window's first paint) against a bare Qt
# program showing a plain window of the same size (bench_bare_window), side by side in one
# hyperfine run on one Xvfb display with openbox. hyperfine reports wall time (mean) and CPU
# time (User + System). ../shared/bench/gen_peers.py writes the store. The same start on a store
# of one task shows what the store's size costs; ORVENDA_BASELINE_PROBE names another build's
# bench_first_paint to time beside (before and after a change, in one run).
# Usage: bench/first_paint.sh [TASKS] [BUILD_DIR] [DISPLAY_NUMBER]
# Needs Debian's xvfb, openbox and hyperfine.
set -euo pipefail
tasks=${1:-100000}
build=${2:-build-bench}
display=:${3:-97}
here=$(cd "$(dirname "$0")/.." && pwd)
gen=${ORVENDA_GEN_PEERS:-$here/../shared/bench/gen_peers.py}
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

python3 "$gen" "$tasks" "$work"
python3 "$gen" 1 "$work/small" >/dev/null
mkdir -p "$work/config" "$work/small/config"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1

export DISPLAY=$display QT_QPA_PLATFORM=xcb ORVENDA_HOME=$work XDG_CONFIG_HOME=$work/config
size=$(ORVENDA_PRINT_SIZE=1 "$probe")
echo "main window ${size} pixels at first paint"
width=${size%x*}
height=${size#*x}
commands=(--command-name "orvenda to first paint ($tasks tasks)" "$probe"
    --command-name "orvenda to first paint (1 task)"
    "env ORVENDA_HOME=$work/small XDG_CONFIG_HOME=$work/small/config $probe"
    --command-name "bare Qt window ${width}x${height}" "$bare $width $height")
if [ -n "${ORVENDA_BASELINE_PROBE:-}" ]; then
    commands+=(--command-name "baseline build to first paint ($tasks tasks)"
        "$ORVENDA_BASELINE_PROBE")
fi
hyperfine --warmup 3 --min-runs 20 -N "${commands[@]}"
