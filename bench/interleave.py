#!/usr/bin/env python3
"""Runs whole processes side by side, interleaved (A B C A B C ...), and reports medians.

Each command is NAME=ARGV (ARGV split by the shell's rules; a leading VAR=value sets the
environment). Every run is a fresh process spawned with ORVENDA_BENCH_T0 set to the
CLOCK_MONOTONIC nanoseconds of the spawn, so that a probe can tell when something happened
since ("key=value" lines on its standard output, all collected). Besides those, each run
gives its wall time to the end (wall_ms), its CPU time (cpu_ms) and its peak resident memory
(peak_kb, from wait4). The median of every figure is printed per command, with the ratio to
the first command's (or to --baseline NAME).

A process's peak memory counts that of the process that spawned it until its exec: with
--spawn (bench_spawn, a small program) the runs are spawned by it and their peaks are their
own; without it they are spawned from this interpreter and no peak below its own shows.

usage: interleave.py [--spawn BENCH_SPAWN] [--runs N] [--warmup N] [--baseline NAME] NAME=ARGV ...
"""
import argparse
import os
import shlex
import statistics
import sys
import time


def spawn(argv, env, spawner):
    if spawner:
        argv = [spawner] + argv
    read_end, write_end = os.pipe()
    actions = [(os.POSIX_SPAWN_DUP2, write_end, 1), (os.POSIX_SPAWN_CLOSE, read_end)]
    t0 = time.monotonic_ns()
    env = dict(env, ORVENDA_BENCH_T0=str(t0))
    pid = os.posix_spawnp(argv[0], argv, env, file_actions=actions)
    os.close(write_end)
    with os.fdopen(read_end, 'rb') as out:
        data = out.read()
    _, status, usage = os.wait4(pid, 0)
    wall = (time.monotonic_ns() - t0) / 1e6
    figures = {} if spawner else {'wall_ms': wall,
                                  'cpu_ms': (usage.ru_utime + usage.ru_stime) * 1000,
                                  'peak_kb': float(usage.ru_maxrss)}
    for line in data.decode(errors='replace').splitlines():
        key, sep, value = line.partition('=')
        if sep:
            try:
                figures[key.strip()] = float(value)
            except ValueError:
                pass
    if os.waitstatus_to_exitcode(status) != 0:
        figures['failed'] = 1.0
    return figures


def parse_command(text):
    name, sep, rest = text.partition('=')
    if not sep:
        sys.exit('command without a name: ' + text)
    words = shlex.split(rest)
    env = dict(os.environ)
    while words and '=' in words[0] and not words[0].startswith('/'):
        key, _, value = words.pop(0).partition('=')
        env[key] = value
    return name, words, env


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--spawn')
    parser.add_argument('--runs', type=int, default=15)
    parser.add_argument('--warmup', type=int, default=2)
    parser.add_argument('--baseline')
    parser.add_argument('commands', nargs='+')
    args = parser.parse_args()
    commands = [parse_command(c) for c in args.commands]
    results = {name: [] for name, _, _ in commands}
    for round_ in range(args.warmup + args.runs):
        for name, argv, env in commands:
            figures = spawn(argv, env, args.spawn)
            if round_ >= args.warmup:
                results[name].append(figures)
    baseline = args.baseline or commands[0][0]
    keys = []
    for runs in results.values():
        for figures in runs:
            keys += [k for k in figures if k not in keys]
    medians = {name: {k: statistics.median([f[k] for f in runs if k in f])
                      for k in keys if any(k in f for f in runs)}
               for name, runs in results.items()}
    width = max(len(n) for n in results)
    print(f"{args.runs} runs each, interleaved; medians; load {os.getloadavg()[0]:.2f} "
          f"{os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")
    for key in keys:
        print(f"\n{key}:")
        base = medians[baseline].get(key)
        for name in results:
            value = medians[name].get(key)
            if value is None:
                continue
            spread = [f[key] for f in results[name] if key in f]
            q = statistics.quantiles(spread, n=4) if len(spread) > 1 else [value, value, value]
            ratio = f"  {value / base:.3f}x {baseline}" if base and name != baseline else ''
            print(f"  {name:<{width}}  {value:10.3f}  (quartiles {q[0]:.3f} .. {q[2]:.3f})"
                  f"{ratio}")
    # For scripts: one line per command and figure.
    for name in results:
        for key, value in medians[name].items():
            print(f"MEDIAN {name} {key} {value:.3f}")


if __name__ == '__main__':
    main()
