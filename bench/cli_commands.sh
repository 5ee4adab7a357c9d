#!/usr/bin/env bash
# orvenda-cli's small commands as whole fresh processes, each beside its baseline in one run,
# the two sides interleaved (A B A B ...), medians of wall time and of peak memory:
#   day       orvenda-cli day DATE --all at 10 000 tasks  vs  remind -q on the same tasks
#   done      orvenda-cli done KEY at 100 000 tasks      vs  an atomic write of the store
#   export    orvenda-cli export html of the whole range vs  an atomic write of the same page
#             at 100 000 tasks (peak memory: above a bare orvenda-cli --version, vs the store)
# ../shared/bench/gen_peers.py writes one task set as our store and as remind's input;
# build/bench/atomic_write is the baseline writer (temporary file, data synced, rename), as
# every save of the organiser writes.
# Usage: bench/cli_commands.sh [BUILD_DIR] [RUNS]   (a Release build: -DORVENDA_BUILD_BENCH=ON)
# Needs Debian's remind and time (GNU time reads the peak memory of a process started from it,
# which a process started from this script's Python would share). ORVENDA_CLI_BENCH_OLD=path/to/orvenda-cli adds another build's
# orvenda-cli to each figure (a third column, for a before and after).
set -euo pipefail
build=${1:-build-bench}
runs=${2:-30}
here=$(cd "$(dirname "$0")/.." && pwd)
gen=${ORVENDA_GEN_PEERS:-$here/../shared/bench/gen_peers.py}
cli="$here/$build/bin/orvenda-cli"
writer="$here/$build/bench/atomic_write"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
small=$(python3 "$gen" 10000 "$work/small")
large=$(python3 "$gen" 100000 "$work/large")
echo "$small; $large; load: $(cut -d' ' -f1-3 /proc/loadavg)"
export XDG_CONFIG_HOME=$work/config
exec python3 - "$cli" "$writer" "$work" "${small##* }" "$runs" "${ORVENDA_CLI_BENCH_OLD:-}" <<'EOF'
import os, shutil, statistics, subprocess, sys, time

cli, writer, work, day, runs, old = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), sys.argv[6]
small, large = os.path.join(work, 'small'), os.path.join(work, 'large')

def run(argv, home):
    """Wall seconds of one fresh process."""
    env = dict(os.environ, ORVENDA_HOME=home)
    start = time.perf_counter()
    done = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit('failed: %s: %s' % (' '.join(argv), done.stderr.decode(errors='replace')))
    return wall

def peak(argv, home):
    """Peak resident kilobytes of one fresh process, median of five."""
    env = dict(os.environ, ORVENDA_HOME=home)
    kb = []
    for _ in range(5):
        done = subprocess.run(['/usr/bin/time', '-f', '%M'] + argv, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
        kb.append(int(done.stderr.decode().strip().splitlines()[-1]))
    return statistics.median(kb)

def figure(name, goal, sides):
    """sides: [(label, argv, home)], the first is ours, the last the baseline."""
    walls = {label: [] for label, _, _ in sides}
    for _ in range(3):  # warm the page cache and the disk
        for label, argv, home in sides:
            run(argv, home)
    for _ in range(runs):
        for label, argv, home in sides:
            walls[label].append(run(argv, home))
    base = sides[-1][0]
    peaks = {label: peak(argv, home) for label, argv, home in sides}
    print('%s (goal %s)' % (name, goal))
    for label, _, _ in sides:
        w = statistics.median(walls[label])
        print('  %-38s %7.2f ms  %5.2fx  peak %6.1f MB' % (
            label, w * 1000, w / statistics.median(walls[base]), peaks[label] / 1024))
    return peaks

def ours(label, program, *argv):
    return [(label, [program] + list(argv))] + ([('before: ' + label, [old] + list(argv))] if old else [])

# day: both print every task of the date.
sides = [(l, a, small) for l, a in ours('orvenda-cli day', cli, 'day', day, '--all')]
sides.append(('remind -q', ['remind', '-q', os.path.join(small, 'tasks.rem'), day], small))
figure('day at 10 000 tasks vs remind -q', '<= 0.8x', sides)

# done: one task of the middle of the store, marked done again and again (the same work each
# time: its date spliced and the store written); the baseline writes the store's bytes over a
# copy beside it.
key = None
with open(os.path.join(large, 'grid.grd'), 'rb') as f:
    lines = f.read().split(b'\r\n')
    row = len(lines) // 12
    for line in lines:
        if line.startswith(b'0,%d,' % row):
            key = line.split(b',')[2].decode()
shutil.copy(os.path.join(large, 'grid.grd'), os.path.join(work, 'store.bytes'))
sides = [(l, a, large) for l, a in ours('orvenda-cli done ' + key, cli, 'done', key)]
sides.append(('atomic write of the store', [writer, os.path.join(work, 'store.bytes'),
                                            os.path.join(large, 'store.copy')], large))
figure('done KEY at 100 000 tasks vs an atomic write of the store', '<= 1.3x', sides)

# export html: the whole range; the baseline writes the same page's bytes.
page = os.path.join(work, 'page.htm')
subprocess.run([cli, 'export', 'html', '1900-01-01', '2100-12-31', '-o', page],
               env=dict(os.environ, ORVENDA_HOME=large), check=True)
sides = [(l, a, large) for l, a in ours('orvenda-cli export html', cli, 'export', 'html',
                                          '1900-01-01', '2100-12-31', '-o',
                                          os.path.join(work, 'out.htm'))]
sides.append(('atomic write of the page', [writer, page, os.path.join(work, 'copy.htm')], large))
sides.append(('orvenda-cli --version', [cli, '--version'], large))
sides.append(sides.pop(-2))  # the page's writer stays the baseline
peaks = figure('export html, whole range, 100 000 tasks vs an atomic write of the page',
               '<= 2x, peak <= 2x the store', sides)
store = os.path.getsize(os.path.join(large, 'grid.grd')) / 1024
bare = peaks['orvenda-cli --version']
for label in peaks:
    if label.startswith('orvenda-cli export') or label.startswith('before: orvenda-cli export'):
        print('  %-34s peak above a bare orvenda-cli: %.1f MB = %.2fx the store (%.1f MB)' % (
            label, (peaks[label] - bare) / 1024, (peaks[label] - bare) / store, store / 1024))
print('page: %.1f MB' % (os.path.getsize(page) / 1024 / 1024))
EOF
