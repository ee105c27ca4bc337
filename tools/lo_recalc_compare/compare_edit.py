#!/usr/bin/python3
"""Times one edit of A1 in LibreOffice on the XLSX package of bench_recalc's
reported workbook, round by round with our own edit benchmark, so that both
engines are measured under the same load of a shared machine. Run by hand; CI
never runs it.

LibreOffice opens the package once (hidden, automatic calculation on) and
recalculates it whole, so that every formula is settled as after our first
recalculation. Each round then:
  - runs our benchmark command once, when one is given, and reads the CPU time
    of its edit from its JSON output (Google Benchmark's --benchmark_format=json);
  - in LibreOffice, sets A1 to the round's number (setValue: the office marks
    the cells that depend on A1 dirty) and recalculates what is dirty
    (calculate(): the office's own incremental recalculation, the formula tree
    of dirty cells, not calculateAll), timed together in seconds of the office
    process's CPU time, and apart in wall time;
  - reads back the end of the chain and the last COUNTIF, which must follow
    the new A1.
Our benchmark sets A1 to 1, 2, 3, ... (mod 7); the rounds set the same numbers.
Usage:
  /usr/bin/python3 compare_edit.py PACKAGE.xlsx ROUNDS [OUR_BENCH_COMMAND ...]
for example
  compare_edit.py /tmp/ks_bench_recalc_w1_100000_decimals.xlsx 7 \
      build/rel/bench/bench_recalc --benchmark_filter='editReportedDecimals/100000/1'
Printed: one line per round, then the medians and the ratio of LibreOffice's
CPU time to ours.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import time

import uno  # noqa: F401
from com.sun.star.beans import PropertyValue

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_recalc import CONDITIONAL, cpu_seconds, office_pid, start_office  # noqa: E402


def our_edit_seconds(command):
    """CPU seconds per edit that our benchmark reports (the first benchmark run)."""
    out = subprocess.run(command + ["--benchmark_format=json"], check=True, capture_output=True, text=True)
    report = json.loads(out.stdout)
    run = report["benchmarks"][0]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run.get("time_unit", "ns")]
    return run["cpu_time"] * scale, run["name"]


def chain_rows(sheet):
    """Rows of the chain in column L: the used area's last row."""
    cursor = sheet.createCursor()
    cursor.gotoEndOfUsedArea(False)
    return cursor.RangeAddress.EndRow + 1


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    path, rounds, command = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    process, profile, context = start_office()
    pid = office_pid(profile)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    try:
        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0, (hidden,))
        try:
            doc.enableAutomaticCalculation(True)
            doc.calculateAll()
            sheet = doc.Sheets.getByIndex(0)
            rows = chain_rows(sheet)
            a1 = sheet.getCellRangeByName("A1")
            last_link = sheet.getCellRangeByName("L%d" % rows)
            last_count = sheet.getCellRangeByName("N%d" % CONDITIONAL)
            print("round\tA1\tours cpu s\tLO cpu s\tLO wall s\tL%d\tN%d" % (rows, CONDITIONAL), flush=True)
            ours, theirs, walls, name = [], [], [], ""
            for k in range(1, rounds + 1):
                if command:
                    seconds, name = our_edit_seconds(command)
                    ours.append(seconds)
                value = k % 7
                start, cpu = time.perf_counter(), cpu_seconds(pid)
                a1.setValue(value)
                doc.calculate()
                theirs.append(cpu_seconds(pid) - cpu)
                walls.append(time.perf_counter() - start)
                link, count = last_link.getValue(), last_count.getValue()
                if link != value + rows - 1:
                    print("wrong chain end after A1=%d: %r" % (value, link))
                    return 1
                print("%d\t%d\t%s\t%.3f\t%.3f\t%g\t%g" % (k, value, "%.3f" % ours[-1] if ours else "-", theirs[-1],
                                                         walls[-1], link, count), flush=True)
        finally:
            doc.close(True)
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        try:
            process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
        shutil.rmtree(profile, ignore_errors=True)
    lo = statistics.median(theirs)
    print("LibreOffice edit: median %.3f s CPU (wall %.3f s) over %d rounds" % (lo, statistics.median(walls), rounds))
    if ours:
        mine = statistics.median(ours)
        print("ours (%s): median %.4f s CPU" % (name, mine))
        print("ratio LibreOffice / ours: %.1f" % (lo / mine))
    return 0


if __name__ == "__main__":
    sys.exit(main())
