#!/usr/bin/python3
"""Writes tests/fixtures/chart/openpyxl_bar_area.xlsx: column, bar and area charts in
the three groupings, without legend, title or data labels, over one data sheet.
Run by hand; the output is committed."""
import os
import sys

from openpyxl import Workbook
from openpyxl.chart import AreaChart, BarChart, Reference

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "tests", "fixtures", "chart", "openpyxl_bar_area.xlsx")

wb = Workbook()
ws = wb.active
ws.title = "Data"
rows = [("Item", "North", "South", "West"), ("A", 3, 5, 1), ("B", 7, 2, 4), ("C", 4, 6, 2), ("D", 1, 3, 8)]
for row in rows:
    ws.append(row)

values = Reference(ws, min_col=2, max_col=4, min_row=1, max_row=5)
categories = Reference(ws, min_col=1, min_row=2, max_row=5)


def finish(chart, anchor):
    chart.add_data(values, titles_from_data=True)
    chart.set_categories(categories)
    chart.legend = None
    ws.add_chart(chart, anchor)


column = BarChart()
column.type = "col"
column.grouping = "clustered"
column.gapWidth = 50
column.overlap = -20
finish(column, "F1")

bar = BarChart()
bar.type = "bar"
bar.grouping = "stacked"
bar.overlap = 100
bar.y_axis.scaling.min = 0
bar.y_axis.scaling.max = 20
bar.y_axis.majorUnit = 5
finish(bar, "F16")

percent = BarChart()
percent.type = "col"
percent.grouping = "percentStacked"
percent.overlap = 100
finish(percent, "F31")

area = AreaChart()
area.grouping = "standard"
finish(area, "P1")

stacked = AreaChart()
stacked.grouping = "stacked"
finish(stacked, "P16")

percent_area = AreaChart()
percent_area.grouping = "percentStacked"
finish(percent_area, "P31")

wb.save(out)
print(out)
