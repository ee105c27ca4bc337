#!/usr/bin/python3
"""Times LibreOffice Calc (headless, through UNO) refreshing the DataPilot table of
bench_pivot, so the two engines can be compared on one machine. Run by hand; CI
never runs it.

Needs soffice and python3-uno (Debian packages libreoffice-calc, python3-uno).
Usage: /usr/bin/python3 compare_pivot.py [repeats]   (default 3)

The source, as bench_pivot builds it: 100,000 records of 10 columns,
  A  RowKey "R%04d" % ((r * 7919) % 1000)     B  ColKey "C%02d" % ((r * 31) % 50)
  C:J numbers ((r * 7 + c * 3) % 2000) - 3, c = 3..10
and one DataPilot table on another sheet: RowKey on the rows, ColKey on the
columns, Sum of C and Average of D. Printed: the refresh of the table (XDataPilotTable
refresh: LibreOffice rereads its source and writes its output), best and median
of the repeats, in seconds of wall time and of the office process's CPU time.
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lo_recalc_compare"))
import shutil  # noqa: E402

from compare_recalc import cpu_seconds, office_pid, start_office  # noqa: E402

import uno  # noqa: E402,F401
from com.sun.star.beans import PropertyValue  # noqa: E402
from com.sun.star.table import CellAddress, CellRangeAddress  # noqa: E402

RECORDS, COLUMNS, ROW_ITEMS, COLUMN_ITEMS = 100000, 10, 1000, 50
ROW, COLUMN, DATA = 2, 1, 4
SUM, AVERAGE = 2, 4


def rows():
    yield ("RowKey", "ColKey") + tuple("V%d" % (c - 2) for c in range(3, COLUMNS + 1))
    for r in range(RECORDS):
        yield ("R%04d" % ((r * 7919) % ROW_ITEMS), "C%02d" % ((r * 31) % COLUMN_ITEMS)) + tuple(
            float(((r * 7 + c * 3) % 2000) - 3) for c in range(3, COLUMNS + 1))


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    office, profile, context = start_office()
    pid = office_pid(profile)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    try:
        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (hidden,))
        data = doc.Sheets.getByIndex(0)
        data.getCellRangeByPosition(0, 0, COLUMNS - 1, RECORDS).setDataArray(tuple(rows()))
        doc.Sheets.insertNewByName("Report", 1)
        tables = doc.Sheets.getByName("Report").DataPilotTables
        descriptor = tables.createDataPilotDescriptor()
        source = CellRangeAddress()
        source.Sheet, source.StartColumn, source.StartRow, source.EndColumn, source.EndRow = 0, 0, 0, COLUMNS - 1, RECORDS
        descriptor.SourceRange = source
        fields = descriptor.DataPilotFields
        fields.getByIndex(0).Orientation = ROW
        fields.getByIndex(1).Orientation = COLUMN
        for index, function in ((2, SUM), (3, AVERAGE)):
            field = fields.getByIndex(index)
            field.Orientation = DATA
            field.Function = function
        # The two data fields side by side in the columns, as bench_pivot lays them out.
        fields.getByName("Data").Orientation = COLUMN
        target = CellAddress()
        target.Sheet, target.Column, target.Row = 1, 0, 0
        tables.insertNewByName("Bench", target, descriptor)
        table = tables.getByName("Bench")
        walls, cpus = [], []
        for _ in range(repeats):
            wall, cpu = time.perf_counter(), cpu_seconds(pid)
            table.refresh()
            walls.append(time.perf_counter() - wall)
            cpus.append(cpu_seconds(pid) - cpu)
        output = table.getOutputRange()
        print("LibreOffice DataPilot refresh, %d records, output %d x %d cells" % (
            RECORDS, output.EndColumn - output.StartColumn + 1, output.EndRow - output.StartRow + 1))
        print("  wall best %.3f s median %.3f s; office CPU best %.3f s median %.3f s" % (
            min(walls), statistics.median(walls), min(cpus), statistics.median(cpus)))
        doc.close(True)
    finally:
        office.terminate()
        office.wait(30)
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
