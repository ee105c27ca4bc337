#!/usr/bin/python3
"""Runs every benchmark of two Release builds in turn, old then new, round
after round, each executable pinned to one core, and prints the median CPU time
of each case on either side with their ratio (new / old).

Executables are spread over the given cores; both builds of one executable run
on the same core, one after the other, so that a change of load hits both.
Usage: compare_builds.py <old bench dir> <new bench dir> [--cores 0,1,2]
                         [--rounds 3] [--only bench_a,bench_b] [--exclude REGEX]
                         [--json out.json]
--exclude leaves out the cases it matches (an old build may take minutes on a
case that a later one made fast).
A bench dir is the folder holding bench_* (build/bench/bench).
"""
import argparse
import collections
import json
import os
import queue
import statistics
import subprocess
import threading


def run(binary, core, env, exclude):
    # JSON: the CSV form drops the cases whose counters differ from the first's.
    command = ['taskset', '-c', str(core), binary, '--benchmark_format=json']
    if exclude:
        command.append('--benchmark_filter=-' + exclude)
    out = subprocess.run(command, capture_output=True, text=True, env=env).stdout
    rows = {}
    try:
        report = json.loads(out)
    except ValueError:
        return rows
    for b in report.get('benchmarks', []):
        if b.get('error_occurred') or b.get('run_type') == 'aggregate':
            continue
        rows[b['name']] = (float(b['cpu_time']), b.get('time_unit', 'ns'))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('old')
    parser.add_argument('new')
    parser.add_argument('--cores', default='0')
    parser.add_argument('--rounds', type=int, default=3)
    parser.add_argument('--only')
    parser.add_argument('--exclude')
    parser.add_argument('--json')
    args = parser.parse_args()
    names = sorted(n for n in os.listdir(args.new)
                   if n.startswith('bench_') and os.access(os.path.join(args.new, n), os.X_OK)
                   and os.path.isfile(os.path.join(args.new, n)))
    if args.only:
        wanted = set(args.only.split(','))
        names = [n for n in names if n in wanted]
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', LANG='C.UTF-8', LC_ALL='C.UTF-8')
    results = collections.defaultdict(list)
    units = {}
    lock = threading.Lock()
    work = queue.Queue()
    for n in names:
        work.put(n)

    def worker(core):
        while True:
            try:
                name = work.get_nowait()
            except queue.Empty:
                return
            for _ in range(args.rounds):
                for side, folder in (('old', args.old), ('new', args.new)):
                    binary = os.path.join(folder, name)
                    if not os.path.exists(binary):
                        continue
                    for case, (cpu, unit) in run(binary, core, env, args.exclude).items():
                        with lock:
                            results[(name, case, side)].append(cpu)
                            units[(name, case)] = unit

    threads = [threading.Thread(target=worker, args=(int(c),)) for c in args.cores.split(',')]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    table = []
    for (name, case), unit in sorted(units.items()):
        old = results.get((name, case, 'old'))
        new = results.get((name, case, 'new'))
        if not old or not new:
            continue
        o = statistics.median(old)
        m = statistics.median(new)
        table.append({'bench': name, 'case': case, 'unit': unit, 'old': o, 'new': m,
                      'ratio': m / o if o else float('nan'), 'old_runs': old, 'new_runs': new})
    for r in table:
        print('%-22s %-60s %12.4g %12.4g %-3s %6.3f' % (r['bench'], r['case'], r['old'], r['new'],
                                                      r['unit'], r['ratio']))
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(table, f, indent=1)


if __name__ == '__main__':
    main()
