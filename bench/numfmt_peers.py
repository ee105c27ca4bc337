#!/usr/bin/python3
"""Runs W4, the number-format workload, through bench_numfmt (ours, and
optionally an older build of ours) and through SheetJS SSF and numfmt
(numfmt_peers/peers.mjs), in turn, round after round, and prints the medians
of wall and CPU time per pass with each peer's time over ours.

With --check it compares the texts instead: every pair where a peer's text is
not ours is counted by code, with the first few shown.
Usage: numfmt_peers.py <bench_numfmt> [--old <older bench_numfmt>] [--rounds N] [--check]
The peers must be installed in bench/numfmt_peers (npm ci).
"""
import argparse
import json
import os
import re
import statistics
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS_SCRIPT = os.path.join(HERE, 'numfmt_peers', 'peers.mjs')


def run_bench(binary):
    out = subprocess.run([binary, '--benchmark_filter=^BM_W4$', '--benchmark_format=json',
                          '--benchmark_min_time=2'],
                         capture_output=True, text=True, check=True).stdout
    b = json.loads(out)['benchmarks'][0]
    if b.get('error_occurred'):
        raise SystemExit('BM_W4: %s' % b.get('error_message'))
    return {'ours': (b['real_time'], b['cpu_time'])}


def run_peers():
    out = subprocess.run(['/usr/bin/node', PEERS_SCRIPT], capture_output=True, text=True,
                         check=True).stdout
    found = {}
    for m in re.finditer(r'^(\w+) ([\d.]+) ms CPU ([\d.]+) ms', out, re.M):
        found[m.group(1)] = (float(m.group(2)), float(m.group(3)))
    return found


def check(binary):
    ours = subprocess.run([binary, '--w4-dump'], capture_output=True, text=True,
                          check=True).stdout.splitlines()
    peers = subprocess.run(['/usr/bin/node', PEERS_SCRIPT, '--dump'], capture_output=True,
                           text=True, check=True).stdout.splitlines()
    if len(ours) != len(peers):
        raise SystemExit('%d pairs here, %d for the peers' % (len(ours), len(peers)))
    differences = {}
    for mine, theirs in zip(ours, peers):
        code, value, text = mine.split('\t')
        pcode, pvalue, ssf, nf = theirs.split('\t')
        same_value = value == pvalue if code == '@' or not re.match(r'^-?[\d.e+-]+$', value) \
            else float(value) == float(pvalue)
        if pcode != code or not same_value:
            raise SystemExit('workloads differ: %r %r / %r %r' % (code, value, pcode, pvalue))
        for peer, other in (('ssf', ssf), ('numfmt', nf)):
            if other != text:
                differences.setdefault((code, peer), []).append((value, text, other))
    print('%d pairs' % len(ours))
    for (code, peer), rows in sorted(differences.items()):
        print('%-8s %5d differ  %s' % (peer, len(rows), code))
        for value, text, other in rows[:3]:
            print('           %-22s ours %-28r %s %r' % (value, text, peer, other))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('bench')
    parser.add_argument('--old')
    parser.add_argument('--rounds', type=int, default=5)
    parser.add_argument('--check', action='store_true')
    args = parser.parse_args()
    if args.check:
        check(args.bench)
        return
    results = {}
    for _ in range(args.rounds):
        runs = []
        if args.old:
            runs.append(lambda: {'old': run_bench(args.old)['ours']})
        runs.append(lambda: run_bench(args.bench))
        runs.append(run_peers)
        for run in runs:
            for who, times in run().items():
                results.setdefault(who, []).append(times)
    wall = {who: statistics.median(t[0] for t in v) for who, v in results.items()}
    cpu = {who: statistics.median(t[1] for t in v) for who, v in results.items()}
    print('%-8s %12s %12s %12s %12s' % ('who', 'wall ms', 'CPU ms', 'wall ratio', 'CPU ratio'))
    for who in results:
        print('%-8s %12.2f %12.2f %12.2f %12.2f' % (who, wall[who], cpu[who], wall[who] / wall['ours'],
                                                     cpu[who] / cpu['ours']))


if __name__ == '__main__':
    main()
