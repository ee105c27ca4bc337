#!/usr/bin/python3
"""Loads an XLSX file with openpyxl (warnings as errors) and prints one line per
pivot table: its sheet, name, location and cache field names.

    /usr/bin/python3 pivot_peer_check.py file.xlsx
"""
import sys
import warnings

warnings.simplefilter("error")
import openpyxl  # noqa: E402

book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    for pivot in sheet._pivots:
        fields = [f.name for f in pivot.cache.cacheFields]
        print("%s %s %s %s" % (sheet.title, pivot.name, pivot.location.ref, ",".join(fields)))
