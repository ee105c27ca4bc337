#!/usr/bin/python3
"""Makes the conditional-format fixtures of the XLSX tests, once, by hand.

  /usr/bin/python3 tools/condfmt_fixtures/make_condfmt_fixtures.py tests/fixtures/condfmt

openpyxl.xlsx: the five rule kinds as openpyxl writes them (main part only).
libreoffice.xlsx: the same workbook opened and saved again by LibreOffice
(soffice --headless --convert-to xlsx), which writes data bars with their x14
extension (negative colours, axis) and caches the values of column H:
PERCENTILE, MIN and MAX over the rule ranges, the thresholds the tests compare
with ours. Needs python3-openpyxl and LibreOffice; never run by CI.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

from openpyxl import Workbook
from openpyxl.formatting.rule import CellIsRule, ColorScaleRule, DataBarRule, FormulaRule, IconSetRule
from openpyxl.styles import Font, PatternFill

NUMBERS = [3, -7, 12, 0, 25, 8, 19, -2, 30, 14]


def build(path):
    book = Workbook()
    sheet = book.active
    sheet.title = "Rules"
    for row, n in enumerate(NUMBERS, 1):
        for column in "ABCDE":
            sheet["%s%d" % (column, row)] = n
    red = Font(color="FFFF0000")
    yellow = PatternFill(start_color="FFFFFF00", end_color="FFFFFF00", fill_type="solid")
    sheet.conditional_formatting.add("A1:A10", CellIsRule(operator="greaterThan", formula=["10"], font=red))
    sheet.conditional_formatting.add("A1:A10", CellIsRule(operator="between", formula=["-5", "5"], fill=yellow))
    sheet.conditional_formatting.add("B1:B10", FormulaRule(formula=["MOD(B1,2)=0"], font=Font(color="FF0000FF"),
                                                           stopIfTrue=True))
    sheet.conditional_formatting.add("C1:C10", ColorScaleRule(start_type="min", start_color="FFF8696B",
                                                              mid_type="percentile", mid_value=50,
                                                              mid_color="FFFFEB84", end_type="max",
                                                              end_color="FF63BE7B"))
    sheet.conditional_formatting.add("D1:D10", DataBarRule(start_type="min", end_type="max", color="FF638EC6"))
    sheet.conditional_formatting.add("E1:E10", IconSetRule("3Arrows", "percent", [0, 33, 67]))
    # The thresholds as LibreOffice computes them over the same cells.
    sheet["H1"] = "=PERCENTILE(C1:C10,0.5)"
    sheet["H2"] = "=MIN(C1:C10)"
    sheet["H3"] = "=MAX(C1:C10)"
    sheet["H4"] = "=MIN(E1:E10)+(MAX(E1:E10)-MIN(E1:E10))*33/100"
    sheet["H5"] = "=MIN(E1:E10)+(MAX(E1:E10)-MIN(E1:E10))*67/100"
    book.save(path)


X14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"
XM = "http://schemas.microsoft.com/office/excel/2006/main"
BAR_ID = "{2A7C1E55-0B1D-4C6E-9F3A-5D0E8B7C4A21}"


def with_x14_data_bar(source, target):
    """The data bar of D1:D10 given an automatic axis and a red negative bar in
    the x14 extension, which openpyxl cannot write; LibreOffice reads it."""
    with zipfile.ZipFile(source) as z:
        entries = {name: z.read(name) for name in z.namelist()}
    sheet = entries["xl/worksheets/sheet1.xml"].decode("utf-8")
    sheet = sheet.replace("</dataBar></cfRule>",
                          '</dataBar><extLst><ext uri="{B025F937-C7B1-47D3-B67F-A62EFF666E3E}" xmlns:x14="%s">'
                          "<x14:id>%s</x14:id></ext></extLst></cfRule>" % (X14, BAR_ID), 1)
    sheet = sheet.replace("</worksheet>",
                          '<extLst><ext uri="{78C0D931-6437-407d-A8EE-F0AAD7539E65}" xmlns:x14="%s">'
                          '<x14:conditionalFormattings><x14:conditionalFormatting xmlns:xm="%s">'
                          '<x14:cfRule type="dataBar" id="%s"><x14:dataBar minLength="0" maxLength="100" '
                          'axisPosition="automatic" border="1" negativeBarBorderColorSameAsPositive="0">'
                          '<x14:cfvo type="autoMin"/><x14:cfvo type="autoMax"/><x14:borderColor rgb="FF002060"/>'
                          '<x14:negativeFillColor rgb="FFFF0000"/><x14:negativeBorderColor rgb="FFC00000"/>'
                          '<x14:axisColor rgb="FF000000"/></x14:dataBar></x14:cfRule><xm:sqref>D1:D10</xm:sqref>'
                          "</x14:conditionalFormatting></x14:conditionalFormattings></ext></extLst></worksheet>"
                          % (X14, XM, BAR_ID))
    entries["xl/worksheets/sheet1.xml"] = sheet.encode("utf-8")
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries.items():
            z.writestr(name, data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/condfmt"
    os.makedirs(out, exist_ok=True)
    build(os.path.join(out, "openpyxl.xlsx"))
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "libreoffice.xlsx")
        with_x14_data_bar(os.path.join(out, "openpyxl.xlsx"), source)
        converted = os.path.join(work, "out")
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + os.path.join(work, "profile"),
                        "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", converted, source],
                       check=True, timeout=300)
        shutil.copy(os.path.join(converted, "libreoffice.xlsx"), os.path.join(out, "libreoffice.xlsx"))


if __name__ == "__main__":
    main()
