#!/usr/bin/python3
"""Checks the results our engine stored in an XLSX package against LibreOffice's.
Run by hand; CI never runs it.

The package is one bench_recalc writes after a full recalculation (for example
/tmp/ks_bench_recalc_w1_100000_decimals.xlsx). Its formula cells' stored values
are read with openpyxl; LibreOffice opens the same package, recalculates every
formula (calculateAll) and its values are compared cell by cell.
Usage: /usr/bin/python3 compare_results.py PACKAGE.xlsx
Printed: LibreOffice's full recalculation in seconds of its process's CPU
time, cells compared, cells equal, cells equal to 15 significant digits, and
the first differences.
"""

import os
import shutil
import sys

import openpyxl
import uno  # noqa: F401
from com.sun.star.beans import PropertyValue

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_recalc import cpu_seconds, office_pid, start_office  # noqa: E402


def stored_results(path):
    book = openpyxl.load_workbook(path, data_only=False, read_only=True)
    formulas = set()
    for row in book.worksheets[0].iter_rows():
        for cell in row:
            if isinstance(cell.value, str) and cell.value.startswith("="):
                formulas.add((cell.row, cell.column))
    book.close()
    book = openpyxl.load_workbook(path, data_only=True, read_only=True)
    values = {}
    for row in book.worksheets[0].iter_rows():
        for cell in row:
            if (cell.row, cell.column) in formulas:
                values[(cell.row, cell.column)] = cell.value
    book.close()
    return values


def office_results(context, pid, path, cells):
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    hidden = PropertyValue()
    hidden.Name, hidden.Value = "Hidden", True
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0, (hidden,))
    try:
        cpu = cpu_seconds(pid)
        doc.calculateAll()
        print("LibreOffice full recalculation: %.2f s CPU" % (cpu_seconds(pid) - cpu), flush=True)
        sheet = doc.Sheets.getByIndex(0)
        rows = max(r for r, _ in cells)
        columns = max(c for _, c in cells)
        data = sheet.getCellRangeByPosition(0, 0, columns - 1, rows - 1).getDataArray()
        return {(r, c): data[r - 1][c - 1] for r, c in cells}
    finally:
        doc.close(True)


def main():
    path = sys.argv[1]
    ours = stored_results(path)
    process, profile, context = start_office()
    try:
        theirs = office_results(context, office_pid(profile), path, ours.keys())
    finally:
        try:
            context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context).terminate()
        except Exception:
            pass
        process.wait(timeout=60)
        shutil.rmtree(profile, ignore_errors=True)
    equal = close = 0
    differences = []
    for cell in sorted(ours):
        a, b = ours[cell], theirs[cell]
        if a == b:
            equal += 1
            close += 1
        elif isinstance(a, (int, float)) and isinstance(b, float) and float("%.15g" % a) == float("%.15g" % b):
            close += 1
        else:
            differences.append((cell, a, b))
    print("cells %d  equal %d  equal to 15 digits %d" % (len(ours), equal, close))
    for (r, c), a, b in differences[:20]:
        print("  R%dC%d ours %r LibreOffice %r" % (r, c, a, b))
    return 0 if not differences else 1


if __name__ == "__main__":
    sys.exit(main())
