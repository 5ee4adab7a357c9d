#!/usr/bin/env bash
# A one-day query as a whole cold process: orvenda-cli day against remind -q on the same
# tasks, side by side in one hyperfine run (../shared/bench/gen_peers.py writes one task set
# as our store and as the peers' inputs). Usage: bench/cli_vs_remind.sh [TASKS] [BUILD_DIR]
# Needs Debian's remind and hyperfine.
set -euo pipefail
tasks=${1:-100000}
build=${2:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
gen=${ORVENDA_GEN_PEERS:-$here/../shared/bench/gen_peers.py}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
line=$(python3 "$gen" "$tasks" "$work")
date=${line##* }
echo "$line"
cli="$here/$build/bin/orvenda-cli"
export ORVENDA_HOME=$work XDG_CONFIG_HOME=$work/config
# The same output from both: every task of the date.
"$cli" day "$date" --all | wc -l
remind -q "$work/tasks.rem" "$date" | grep -c . || true
hyperfine --warmup 3 --min-runs 20 -N \
    --command-name "orvenda-cli day" "$cli day $date --all" \
    --command-name "remind -q" "remind -q $work/tasks.rem $date"
