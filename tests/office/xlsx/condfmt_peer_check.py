#!/usr/bin/python3
"""What openpyxl reads of a workbook's conditional formats: one line a rule,
"sheet sqref type priority", sorted. Run by tst_xlsx_conditional_formats under
/usr/bin/python3; any other warning openpyxl raises is printed and fails the test.
"""
import sys
import warnings

warnings.simplefilter("always")
with warnings.catch_warnings(record=True) as caught:
    import openpyxl
    book = openpyxl.load_workbook(sys.argv[1])
lines = []
for sheet in book.worksheets:
    for formatting in sheet.conditional_formatting:
        for rule in formatting.rules:
            lines.append("%s %s %s %s" % (sheet.title, formatting.sqref, rule.type, rule.priority))
for warning in caught:
    # openpyxl drops every extension list, Excel's own included; the x14 part
    # is checked as XML by the test.
    if "extension is not supported" in str(warning.message):
        continue
    lines.append("warning %s" % warning.message)
print("\n".join(sorted(lines)))
