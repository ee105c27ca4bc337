#!/usr/bin/python3
"""Reads the two peer-shaped packages with bench_xlsx_read (ours, its floor, and
optionally an older build of ours) and with ExcelJS's streaming reader, in
turn, round after round, and prints the medians of wall and CPU time with the
peak resident size of each.

Each benchmark runs alone in its own process, so that its peak size is its own.
Usage: xlsx_read_peers.py <bench_xlsx_read> [--old <older bench_xlsx_read>] [--rounds N]
The packages are written into the temporary folder at first use (see
xlsx_read_peer_files.py); ExcelJS must be installed in bench/exceljs (npm ci).
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = {'mixed': 'ks_bench_peer_mixed.xlsx', 'shared': 'ks_bench_peer_shared.xlsx'}


def run_bench(binary, name):
    out = subprocess.run([binary, '--benchmark_filter=^%s/' % name, '--benchmark_format=json'],
                         capture_output=True, text=True, check=True).stdout
    b = json.loads(out)['benchmarks'][0]
    if b.get('error_occurred'):
        raise SystemExit('%s: %s' % (name, b.get('error_message')))
    return b['real_time'], b['cpu_time'], b.get('peakMB', float('nan'))


def run_exceljs(path):
    out = subprocess.run(['/usr/bin/node', os.path.join(HERE, 'exceljs', 'read.js'), path, '1'],
                         capture_output=True, text=True, check=True).stdout
    m = re.search(r'exceljs-read (\d+) ms .*CPU (\d+) ms, peak RSS (\d+) MB', out)
    return float(m.group(1)), float(m.group(2)), float(m.group(3))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('bench')
    parser.add_argument('--old')
    parser.add_argument('--rounds', type=int, default=3)
    args = parser.parse_args()
    # One run writes the packages if they are missing.
    run_bench(args.bench, 'floorPeerMixed')
    results = {}
    for _ in range(args.rounds):
        for kind, file in FILES.items():
            title = kind.capitalize()
            runs = []
            if args.old:
                runs.append(('old', lambda: run_bench(args.old, 'readPeer' + title)))
            runs.append(('new', lambda: run_bench(args.bench, 'readPeer' + title)))
            runs.append(('exceljs', lambda: run_exceljs(os.path.join(tempfile.gettempdir(), file))))
            runs.append(('floor', lambda: run_bench(args.bench, 'floorPeer' + title)))
            for who, run in runs:
                results.setdefault((kind, who), []).append(run())
    print('%-7s %-8s %10s %10s %9s' % ('file', 'reader', 'wall ms', 'CPU ms', 'peak MB'))
    for (kind, who), values in results.items():
        wall = statistics.median(v[0] for v in values)
        cpu = statistics.median(v[1] for v in values)
        peak = max(v[2] for v in values)
        print('%-7s %-8s %10.0f %10.0f %9.0f' % (kind, who, wall, cpu, peak))


if __name__ == '__main__':
    main()
