#!/usr/bin/env bash
# An iCalendar export of every task as a whole cold process: orvenda-cli export ics against
# calcurse --export=ical of the same tasks (../shared/bench/gen_peers.py writes one task
# set as our store and as calcurse's apts file). The two run interleaved, each round in fresh
# processes, under /usr/bin/time -v; the medians of the wall times give the ratio, and the
# peaks (maximum resident set) are set against the store file's size. hyperfine then times
# both once more, back to back. Usage: bench/ics_vs_calcurse.sh [TASKS] [ROUNDS] [BUILD_DIR]
# Needs Debian's calcurse and hyperfine.
set -euo pipefail
tasks=${1:-100000}
rounds=${2:-15}
build=${3:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
gen=${ORVENDA_GEN_PEERS:-$here/../shared/bench/gen_peers.py}
[ -f "$gen" ] || gen=/work/shared/bench/gen_peers.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$gen" "$tasks" "$work" >/dev/null
cli="$here/$build/bin/orvenda-cli"
export ORVENDA_HOME=$work XDG_CONFIG_HOME=$work/config
mkdir -p "$work/calconf"
ours=("$cli" export ics 1900-01-01 2100-12-31 --all -o "$work/ours.ics")
theirs=(calcurse -D "$work/calcurse" -C "$work/calconf" --export=ical)

# Both write every task.
"${ours[@]}"
"${theirs[@]}" >"$work/theirs.ics"
echo "tasks: ours $(grep -c '^BEGIN:VEVENT' "$work/ours.ics"), calcurse $(grep -c '^BEGIN:VEVENT' "$work/theirs.ics")"
echo "output: ours $(stat -c %s "$work/ours.ics") bytes, calcurse $(stat -c %s "$work/theirs.ics") bytes"

measure() { # command... -> "seconds kilobytes"
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>/dev/null
    cat "$work/time"
}
: >"$work/ours.times"
: >"$work/theirs.times"
for ((i = 0; i < rounds; i++)); do
    measure "${ours[@]}" >>"$work/ours.times"
    measure "${theirs[@]}" >>"$work/theirs.times"
done
store=$(stat -c %s "$work/grid.grd")
python3 - "$work/ours.times" "$work/theirs.times" "$store" <<'PY'
import statistics, sys
def read(path):
    rows = [line.split() for line in open(path)]
    return [float(r[0]) for r in rows], [int(r[1]) for r in rows]
ot, om = read(sys.argv[1]); tt, tm = read(sys.argv[2]); store = int(sys.argv[3])
o, t = statistics.median(ot), statistics.median(tt)
print(f"wall median: orvenda-cli {o:.3f} s, calcurse {t:.3f} s, ratio {o / t:.2f} (goal <= 0.5)")
print(f"peak: orvenda-cli {max(om) / 1024:.1f} MB, calcurse {max(tm) / 1024:.1f} MB, "
      f"store file {store / 1048576:.1f} MB, ours/store {max(om) * 1024 / store:.2f} (goal < 2)")
PY
echo "load: $(uptime)"
hyperfine --warmup 2 --min-runs 10 -N --output=null \
    --command-name "orvenda-cli export ics" "${ours[*]}" \
    --command-name "calcurse --export=ical" "${theirs[*]}"
