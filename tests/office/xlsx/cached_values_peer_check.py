#!/usr/bin/python3
"""The values a reader that does not calculate sees in a written XLSX file.

Run by tst_xlsx_writer under /usr/bin/python3: openpyxl with data_only=True,
one "cell repr(value)" line per cell of the first sheet's column A.
"""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1], data_only=True)
sheet = book.worksheets[0]
for row in range(1, sheet.max_row + 1):
    print("A%d %r" % (row, sheet.cell(row=row, column=1).value))
