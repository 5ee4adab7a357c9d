#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for a while, seeded from tests/data.
#   fuzz/run.sh              each target for 30 seconds (ORVENDA_FUZZ_SECONDS changes it)
#   fuzz/run.sh --long       each target for 4 hours (ORVENDA_FUZZ_LONG_SECONDS changes it)
#   fuzz/run.sh --jobs N     N targets at once (one core each)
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
jobs=1
targets=()
while [ $# -gt 0 ]; do
    case $1 in
    --long)
        seconds=${ORVENDA_FUZZ_LONG_SECONDS:-14400}
        # Hours in one process let the sanitizer's allocator hold more and more memory (not
        # the targets' own: the heap stays small) until the limit stops the run; in fork mode
        # the fuzzing goes on in short child processes, and an input that is too slow or too
        # large for memory still stops the run.
        seed_arg=(-fork=1 -ignore_ooms=0 -ignore_timeouts=0 -ignore_crashes=0)
        ;;
    --jobs)
        jobs=$2
        shift
        ;;
    --build-only) build_only=1 ;;
    *) targets+=("$1") ;;
    esac
    shift
done
all_targets=(fuzz_grid_file fuzz_settings fuzz_recurrence fuzz_icalendar fuzz_caldav_multistatus
    fuzz_password_file fuzz_pst fuzz_holidays fuzz_archive_restore fuzz_lists fuzz_sync_state)
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= \
    "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
[ $build_only -eq 0 ] || exit 0

data=$root/tests/data
# The archive restore takes the six files of an archive as one input, separated by a line.
join_files() {
    local first=1 file
    for file in "$@"; do
        [ $first -eq 1 ] || printf '\n--next file--\n'
        first=0
        [ -e "$file" ] && cat "$file"
    done
}

# Seeds: the fixture files of each reader, copied so that libFuzzer never writes into them.
seed() {
    local target=$1 dir=$build/corpus/$1
    mkdir -p "$dir"
    case $target in
    fuzz_grid_file) find "$data" -name '*.grd' -exec cp -n {} "$dir/" \; ;;
    fuzz_settings) find "$data/settings" -type f -exec cp -n {} "$dir/" \; ;;
    fuzz_recurrence) [ -n "$(ls -A "$dir")" ] || head -c 64 /dev/zero >"$dir/zero" ;;
    fuzz_icalendar) find "$data" -name '*.ics' -exec cp -n {} "$dir/" \; ;;
    fuzz_caldav_multistatus) find "$data" -name '*.xml' -exec cp -n {} "$dir/" \; ;;
    fuzz_password_file) find "$data/passwords" -type f -exec cp -n {} "$dir/" \; ;;
    fuzz_pst)
        # The Outlook samples the tests fetch, cut to the fuzzer's length; else a bare header.
        local pst
        while IFS= read -r pst; do
            [ -e "$dir/$(basename "$pst")" ] || head -c 262144 "$pst" >"$dir/$(basename "$pst")"
        done < <(find "$data" "$root"/build*/testdata -name '*.pst' -o -name '*.ost' 2>/dev/null)
        [ -n "$(ls -A "$dir")" ] || { printf '!BDN'; head -c 508 /dev/zero; } >"$dir/header"
        ;;
    fuzz_holidays)
        find "$data/holidays" -type f -exec cp -n {} "$dir/" \;
        cp -n "$root/src/tasks/ui/holidays/countries.tsv" "$dir/"
        ;;
    fuzz_archive_restore)
        join_files "$data/startup/grid.grd" "$data/startup/gridNon.grd" \
            "$data/archive/not_a_grid.AR3" "$data/holidays/english_months.grd" \
            "$data/abbrev/abbrev.grd" "$data/passwords/locked.AR6" >"$dir/archive"
        join_files "$data/cli/grid.grd" "$data/cli/gridNon.grd" "$data/grid/todo_two_lines.grd" \
            >"$dir/without_companions"
        join_files "$data/grid/unsorted_store.grd" "$data/grid/todo_two_lines.grd" \
            "$data/grid/zero_counts.grd" "$data/holidays/three_columns.grd" \
            "$data/grid/windows1252.grd" "$data/passwords/gridPass.grd" >"$dir/plain_passwords"
        ;;
    fuzz_lists)
        find "$data/categories" "$data/abbrev" -type f -exec cp -n {} "$dir/" \;
        find "$data" -name 'category.*' -exec cp -n {} "$dir/" \;
        ;;
    fuzz_sync_state) find "$data/sync" -name '*.json' -exec cp -n {} "$dir/" \; ;;
    esac
    echo "$dir"
}

# What one target may take: the Outlook reader forks libpst for every input and gives a file
# up after 3 seconds.
options() {
    case $1 in
    fuzz_pst) echo "-timeout=30 -max_len=262144" ;;
    *) echo "-timeout=10 -max_len=65536" ;;
    esac
}

# The executions of a run: its final statistics, or in fork mode the last total it printed.
executions() {
    local log=$1 runs
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' | tail -1)
    [ -n "$runs" ] || runs=$(grep -Eao '^#[0-9]+' "$log" | tail -1 | tr -d '#')
    echo "${runs:-0}"
}

mkdir -p "$build/findings"
run() {
    local target=$1 corpus log runs
    corpus=$(seed "$target")
    log=$build/$target.log
    # shellcheck disable=SC2046
    if ! "$build/$target" "${seed_arg[@]}" -max_total_time="$seconds" $(options "$target") \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$corpus" >"$log" 2>&1; then
        echo "fuzz $target: FAULT FOUND (see $log)"
        grep -E "ERROR|SUMMARY|runtime error" "$log" | head -5 || true
        runs=$(executions "$log")
        echo "fuzz $target: $runs executions in ${seconds}s"
        return 1
    fi
    runs=$(executions "$log")
    echo "fuzz $target: $runs executions in ${seconds}s"
}

status=0
pids=()
for target in "${targets[@]}"; do
    if [ "$jobs" -le 1 ]; then
        run "$target" || status=1
        continue
    fi
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || status=1
    done
    run "$target" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
exit $status
