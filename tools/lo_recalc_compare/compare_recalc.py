#!/usr/bin/python3
"""Times LibreOffice Calc (headless, through UNO) on the workbook of bench_recalc's
fullRecalcReported and editReported runs, so the two engines can be compared on
one machine. Run by hand; CI never runs it.

Needs soffice and python3-uno (Debian packages libreoffice-calc, python3-uno).
Usage: /usr/bin/python3 compare_recalc.py [--decimals] [rows ...]   (default: 25000 50000 100000)

The workbook, built through the API as the benchmark builds it:
  A:H   numbers (r*7 + c*3) mod 2000 - 3 on every row; with --decimals, plus
        ((r*31 + c*17) mod 100) / 100 (bench_recalc's *Decimals runs)
  I:K   =A{n}*2+B{n}, =SUM(C{n}:E{n}), =IF(F{n}>0,G{n},H{n}) on every row
  L     =A1, then =L{n-1}+1: a chain from A1 over every row
  M, N  rows 1..1000: =SUMIF(A$1:A$rows,"<"&k,B$1:B$rows), =COUNTIF(A$1:A$rows,"<"&k)
Printed per size: the full recalculation (calculateAll) and one edit of A1
(setValue, then calculate), in seconds of wall time and of the office process's
CPU time (what counts on a loaded machine), with a check value of each.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno  # noqa: F401  (sets up the com.sun.star imports)
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException

CONDITIONAL = 1000
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def office_pid(profile):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                command = f.read().decode(errors="replace")
        except OSError:
            continue
        if "soffice.bin" in command and profile in command:
            return int(entry)
    return None


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS  # utime + stime, all threads


def start_office():
    profile = tempfile.mkdtemp(prefix="lo_recalc_profile_")
    port = 2002 + os.getpid() % 1000
    process = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo",
         "-env:UserInstallation=file://" + profile,
         "--accept=socket,host=127.0.0.1,port=%d;urp;" % port],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    url = "uno:socket,host=127.0.0.1,port=%d;urp;StarOffice.ComponentContext" % port
    for _ in range(240):  # a loaded machine can take minutes to start the office
        try:
            context = resolver.resolve(url)
            return process, profile, context
        except NoConnectException:
            time.sleep(0.5)
    process.kill()
    raise RuntimeError("soffice did not answer on port %d" % port)


def number(r, c, decimals):
    whole = (r * 7 + c * 3) % 2000 - 3
    return (whole * 100 + (r * 31 + c * 17) % 100) / 100 if decimals else float(whole)


def build(doc, rows, decimals):
    sheet = doc.Sheets.getByIndex(0)
    values = tuple(tuple(number(r, c, decimals) for c in range(1, 9)) for r in range(1, rows + 1))
    sheet.getCellRangeByName("A1:H%d" % rows).setDataArray(values)
    formulas = tuple(("=A%d*2+B%d" % (r, r), "=SUM(C%d:E%d)" % (r, r), "=IF(F%d>0;G%d;H%d)" % (r, r, r),
                      "=A1" if r == 1 else "=L%d+1" % (r - 1)) for r in range(1, rows + 1))
    sheet.getCellRangeByName("I1:L%d" % rows).setFormulaArray(formulas)
    conditional = tuple(('=SUMIF(A$1:A$%d;"<"&%d;B$1:B$%d)' % (rows, k, rows),
                         '=COUNTIF(A$1:A$%d;"<"&%d)' % (rows, k)) for k in range(1, CONDITIONAL + 1))
    sheet.getCellRangeByName("M1:N%d" % CONDITIONAL).setFormulaArray(conditional)
    return sheet


def measure(context, pid, rows, decimals):
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    # Hidden, as the other scripts open theirs: a headless office aborts on a
    # new visible sheet.
    hidden = PropertyValue()
    hidden.Name, hidden.Value = "Hidden", True
    doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (hidden,))
    try:
        doc.enableAutomaticCalculation(False)
        sheet = build(doc, rows, decimals)
        start, cpu = time.perf_counter(), cpu_seconds(pid)
        doc.calculateAll()
        full = (time.perf_counter() - start, cpu_seconds(pid) - cpu)
        doc.enableAutomaticCalculation(True)
        doc.calculateAll()
        start, cpu = time.perf_counter(), cpu_seconds(pid)
        sheet.getCellRangeByName("A1").setValue(5)
        doc.calculate()
        chain_end = sheet.getCellRangeByName("L%d" % rows).getValue()
        edit = (time.perf_counter() - start, cpu_seconds(pid) - cpu)
        check = sheet.getCellRangeByName("N%d" % CONDITIONAL).getValue()
        return full, edit, chain_end, check
    finally:
        doc.close(True)


def main():
    decimals = "--decimals" in sys.argv[1:]
    sizes = [int(a) for a in sys.argv[1:] if a != "--decimals"] or [25000, 50000, 100000]
    process, profile, context = start_office()
    pid = office_pid(profile)
    try:
        print("rows\tfull wall s\tfull cpu s\tedit wall s\tedit cpu s\tL(last)\tCOUNTIF(<1000)")
        for rows in sizes:
            full, edit, chain_end, check = measure(context, pid, rows, decimals)
            print("%d\t%.2f\t%.2f\t%.2f\t%.2f\t%g\t%g" % (rows, full[0], full[1], edit[0], edit[1], chain_end, check),
                  flush=True)
    finally:
        try:
            context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context).terminate()
        except Exception:
            pass
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
