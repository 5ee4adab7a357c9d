#!/usr/bin/env bash
# The store's load, memory and one change in fresh processes, each beside its baseline in the
# same interleaved run (bench/interleave.py, bench_store_probe), at 10 000, 100 000 and
# 1 000 000 tasks (or the counts given): the load against a read of the file with the same
# buffer policy (one buffer, the huge-page hint) and a split into lines; the change (write
# back, order check, atomic save) against an atomic write of the same bytes; the load's peak
# memory above an idle process's, against the file's size. ../shared/bench/gen_peers.py writes
# the stores. RUNS sets the number of runs (15).
# Usage: bench/store_figures.sh [BUILD_DIR] [TASKS...]
set -euo pipefail
build=${1:-build-bench}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 100000 1000000)
here=$(cd "$(dirname "$0")/.." && pwd)
gen=${ORVENDA_GEN_PEERS:-$here/../shared/bench/gen_peers.py}
[ -f "$gen" ] || gen=$here/../../shared/bench/gen_peers.py
probe="$here/$build/bench/bench_store_probe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%10s %12s %12s %8s %10s %10s %8s %12s\n' tasks read+split load ratio write change ratio "memory/file"
for n in "${counts[@]}"; do
    dir=$work/$n
    python3 "$gen" "$n" "$dir" >/dev/null
    grid=$dir/grid.grd
    non=$dir/gridNon.grd
    size=$(stat -c %s "$grid")
    python3 "$here/bench/interleave.py" --spawn "$here/$build/bench/bench_spawn" --runs "${RUNS:-15}" \
        "idle=$probe idle" "read-split=$probe read-split $grid" "load=$probe load $grid $non" \
        "write=$probe write $grid" "change=$probe change $grid $non" >"$dir/out"
    awk -v n="$n" -v size="$size" '
        $1 == "MEDIAN" { v[$2 " " $3] = $4 }
        END {
            rs = v["read-split read_split_ms"]; ld = v["load load_ms"]
            wr = v["write write_ms"]; ch = v["change change_ms"]
            mem = (v["load peak_kb"] - v["idle peak_kb"]) * 1024 / size
            printf "%10d %10.2fms %10.2fms %7.2fx %8.2fms %8.2fms %7.2fx %11.3fx\n",
                   n, rs, ld, ld / rs, wr, ch, ch / wr, mem
        }' "$dir/out"
done
echo "(medians of ${RUNS:-15} interleaved runs; load average $(cut -d' ' -f1-3 /proc/loadavg))"
