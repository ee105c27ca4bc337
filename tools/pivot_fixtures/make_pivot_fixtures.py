#!/usr/bin/python3
"""Makes the pivot-table fixtures of the XLSX pivot tests, once, by hand.

LibreOffice Calc (headless, through UNO) builds a workbook with a "Data" sheet
of records and DataPilot tables on their own sheets, saves it as XLSX, and
exports every sheet as CSV: what LibreOffice shows for each table, which the
test compares with our layout of the same tables read back from the XLSX file.

Needs soffice and python3-uno (Debian packages libreoffice-calc, python3-uno);
neither is needed to build or test.

    /usr/bin/python3 tools/pivot_fixtures/make_pivot_fixtures.py tests/fixtures/pivot
"""
import os
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lo_recalc_compare"))
from compare_recalc import start_office  # noqa: E402

import uno  # noqa: E402
from com.sun.star.beans import PropertyValue
from com.sun.star.sheet import DataPilotFieldReference
from com.sun.star.table import CellAddress, CellRangeAddress

ROW, COLUMN, PAGE, DATA = 2, 1, 3, 4  # DataPilotFieldOrientation
SUM, COUNT, AVERAGE, MAX, MIN, PRODUCT, COUNTNUMS, STDEV, STDEVP, VAR, VARP = 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12

HEADER = ["Region", "City", "Product", "Year", "Amount", "Units"]
RECORDS = [
    ("East", "Paris", "Pen", 2023, 10, 3), ("East", "Lyon", "Ink", 2023, 5.5, 1),
    ("West", "Nice", "Pen", 2024, 20, 4), ("East", "Paris", "Ink", 2024, 7, 2),
    ("North", "Lille", "Pen", 2023, 3, 1), ("West", "Brest", "Ink", 2023, 12.25, 5),
    ("East", "Lyon", "Pen", 2024, 1, 1), ("West", "Nice", "Ink", 2023, 8, 2),
    ("North", "Lille", "Ink", 2024, 4.5, 3), ("East", "Paris", "Pen", 2024, 6, 2),
]


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def connect():
    office, profile, context = start_office()
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    return office, profile, desktop


TOTAL_PERCENTAGE, ROW_PERCENTAGE = 7, 5  # DataPilotFieldReferenceType
FUNCTIONS = [("Sum", SUM), ("Count", COUNT), ("Average", AVERAGE), ("Max", MAX), ("Min", MIN),
             ("Product", PRODUCT), ("CountNums", COUNTNUMS), ("StDev", STDEV), ("StDevP", STDEVP),
             ("Var", VAR), ("VarP", VARP)]


def add_table(doc, sheet_name, name, rows, columns, pages, data, at_row, reference=None):
    sheets = doc.Sheets
    sheets.insertNewByName(sheet_name, sheets.Count)
    sheet = sheets.getByName(sheet_name)
    tables = sheet.DataPilotTables
    descriptor = tables.createDataPilotDescriptor()
    source = CellRangeAddress()
    source.Sheet, source.StartColumn, source.StartRow = 0, 0, 0
    source.EndColumn, source.EndRow = len(HEADER) - 1, len(RECORDS)
    descriptor.SourceRange = source
    fields = descriptor.DataPilotFields
    for field in rows:
        fields.getByIndex(HEADER.index(field)).Orientation = ROW
    for field in columns:
        fields.getByIndex(HEADER.index(field)).Orientation = COLUMN
    for field in pages:
        fields.getByIndex(HEADER.index(field)).Orientation = PAGE
    for field, function in data:
        f = fields.getByIndex(HEADER.index(field))
        if f.Orientation == DATA:
            f = descriptor.DataPilotFields.getByIndex(HEADER.index(field))
        f.Orientation = DATA
        f.Function = function
        if reference is not None:
            ref = DataPilotFieldReference()
            ref.ReferenceType = reference
            f.Reference = ref
    descriptor.ShowFilterButton = False
    target = CellAddress()
    target.Sheet, target.Column, target.Row = sheets.Count - 1, 0, at_row
    tables.insertNewByName(name, target, descriptor)


# LibreOffice 7.4 shows a percentage view but writes its data field as a plain
# sum; the view is written into the file here so that it holds the same table.
SHOW_DATA_AS = {"PercentOfTotal": "percentOfTotal", "PercentOfRow": "percentOfRow"}


def add_show_data_as(path):
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info.filename)) for info in source.infolist()]
    with zipfile.ZipFile(path + ".new", "w", zipfile.ZIP_DEFLATED) as target:
        for info, data in entries:
            if info.filename.startswith("xl/pivotTables/pivotTable"):
                text = data.decode("utf-8")
                for name, view in SHOW_DATA_AS.items():
                    if 'name="%s"' % name in text:
                        text = text.replace('subtotal="sum"', 'subtotal="sum" showDataAs="%s"' % view)
                data = text.encode("utf-8")
            target.writestr(info, data)
    os.replace(path + ".new", path)


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/pivot")
    office, profile, desktop = connect()
    try:
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
        data = doc.Sheets.getByIndex(0)
        data.Name = "Data"
        data.getCellRangeByPosition(0, 0, len(HEADER) - 1, len(RECORDS)).setDataArray(
            (tuple(HEADER),) + tuple(tuple(r) for r in RECORDS))
        add_table(doc, "Sums", "Sums", ["Region", "City"], ["Product"], [], [("Amount", SUM)], 0)
        add_table(doc, "Pages", "Pages", ["Region"], ["Year"], ["Product"], [("Units", SUM)], 3)
        add_table(doc, "Counts", "Counts", ["Product"], [], [], [("Amount", COUNT)], 0)
        add_table(doc, "Averages", "Averages", ["Region"], [], [], [("Amount", AVERAGE)], 0)
        add_table(doc, "Extremes", "Extremes", ["Region"], [], [], [("Amount", MAX)], 0)
        # Every aggregation over the same groups: regions by product.
        for label, function in FUNCTIONS:
            add_table(doc, "F" + label, "F" + label, ["Region"], ["Product"], [], [("Amount", function)], 0)
        add_table(doc, "PercentOfTotal", "PercentOfTotal", ["Region"], ["Product"], [], [("Amount", SUM)], 0,
                  TOTAL_PERCENTAGE)
        add_table(doc, "PercentOfRow", "PercentOfRow", ["Region"], ["Product"], [], [("Amount", SUM)], 0,
                  ROW_PERCENTAGE)
        doc.calculateAll()
        xlsx = os.path.join(out, "datapilot.xlsx")
        doc.storeToURL(uno.systemPathToFileUrl(xlsx), (prop("FilterName", "Calc MS Excel 2007 XML"),))
        add_show_data_as(xlsx)
        for index in range(1, doc.Sheets.Count):
            sheet = doc.Sheets.getByIndex(index)
            doc.CurrentController.setActiveSheet(sheet)
            csv = os.path.join(out, "datapilot_%s.csv" % sheet.Name)
            doc.storeToURL(uno.systemPathToFileUrl(csv),
                           (prop("FilterName", "Text - txt - csv (StarCalc)"),
                            prop("FilterOptions", "44,34,76,1,,0,false,true,true,false,false,%d" % (index + 1))))
            produced = csv[:-4] + "-" + sheet.Name + ".csv"
            if os.path.exists(produced):
                os.replace(produced, csv)
        doc.close(True)
    finally:
        office.terminate()
        office.wait(30)
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
