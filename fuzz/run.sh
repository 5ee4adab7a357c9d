#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for a while, seeded from tests/data.
#   fuzz/run.sh              each target for 30 seconds (ORVENDA_FUZZ_SECONDS changes it)
#   fuzz/run.sh --long       each target for 4 hours
#   fuzz/run.sh --build-only
#   fuzz/run.sh TARGET...    only these targets
# Exits non-zero when a target finds a fault; the input that shows it is left in
# build-fuzz/findings/. Prints "fuzz TARGET: N executions" for each target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVENDA_FUZZ_BUILD:-$root/build-fuzz}
seconds=${ORVENDA_FUZZ_SECONDS:-30}
# The short run takes a fixed seed, so the tests find the same inputs on every run; the long
# run explores.
seed_arg=(-seed="${ORVENDA_FUZZ_SEED:-1}")
build_only=0
targets=()
for arg in "$@"; do
    case $arg in
    --long)
        seconds=14400
        seed_arg=()
        ;;
    --build-only) build_only=1 ;;
    *) targets+=("$arg") ;;
    esac
done
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_grid_file fuzz_settings fuzz_recurrence)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= \
    "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
[ $build_only -eq 0 ] || exit 0

# Seeds: the fixture files of each reader, copied so that libFuzzer never writes into them.
seed() {
    local target=$1 dir=$build/corpus/$1
    mkdir -p "$dir"
    case $target in
    fuzz_grid_file) find "$root/tests/data" -name '*.grd' -exec cp -n {} "$dir/" \; ;;
    fuzz_settings) find "$root/tests/data/settings" -type f -exec cp -n {} "$dir/" \; ;;
    fuzz_recurrence) [ -n "$(ls -A "$dir")" ] || head -c 64 /dev/zero >"$dir/zero" ;;
    esac
    echo "$dir"
}

mkdir -p "$build/findings"
status=0
for target in "${targets[@]}"; do
    corpus=$(seed "$target")
    log=$build/$target.log
    if ! "$build/$target" "${seed_arg[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$corpus" >"$log" 2>&1; then
        echo "fuzz $target: FAULT FOUND (see $log)"
        grep -E "ERROR|SUMMARY|runtime error" "$log" | head -5 || true
        status=1
    fi
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo 0)
    echo "fuzz $target: $runs executions in ${seconds}s"
done
exit $status
