#!/usr/bin/python3
"""Has LibreOffice (headless, through UNO) open XLSX files that we wrote and list
their DataPilot tables: sheet, name, output range and the first row it shows.
Run by hand after the pivot test kept its written file; CI never runs it.

    mkdir -p /tmp/kept && KS_KEEP_WRITTEN=/tmp/kept build/test/tests/office/xlsx/office_tst_xlsx_pivots
    /usr/bin/python3 tools/pivot_fixtures/libreoffice_open_check.py /tmp/kept/rewritten_datapilot.xlsx
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lo_recalc_compare"))
from compare_recalc import start_office  # noqa: E402

import uno  # noqa: E402
from com.sun.star.beans import PropertyValue  # noqa: E402


def main():
    office, profile, context = start_office()
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    failures = 0
    try:
        for path in sys.argv[1:]:
            hidden = PropertyValue()
            hidden.Name, hidden.Value = "Hidden", True
            doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0, (hidden,))
            if doc is None:
                print("%s: not opened" % path)
                failures += 1
                continue
            count = 0
            for index in range(doc.Sheets.Count):
                sheet = doc.Sheets.getByIndex(index)
                tables = sheet.DataPilotTables
                for name in tables.ElementNames:
                    table = tables.getByName(name)
                    table.refresh()
                    out = table.getOutputRange()
                    row = sheet.getCellRangeByPosition(out.StartColumn, out.EndRow, out.EndColumn, out.EndRow)
                    print("%s %s %s rows %d-%d last row %s" % (sheet.Name, name, path, out.StartRow + 1,
                                                                out.EndRow + 1, [c for c in row.DataArray[0]]))
                    count += 1
            print("%s: %d DataPilot tables" % (path, count))
            doc.close(True)
    finally:
        office.terminate()
        office.wait(30)
        shutil.rmtree(profile, ignore_errors=True)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
