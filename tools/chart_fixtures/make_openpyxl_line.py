#!/usr/bin/python3
"""Writes tests/fixtures/chart/openpyxl_line.xlsx: line charts (standard with
markers, stacked and smooth, percent-stacked with drop and high-low lines), radar
charts (standard, marker, filled) and scatter charts (numeric X with lines and
markers, text X with lines only), over one data sheet, without legends or titles.
Run by hand; the output is committed. make_libreoffice_charts.sh line then writes
the LibreOffice form of the same charts."""
import os
import sys

from openpyxl import Workbook
from openpyxl.chart import LineChart, RadarChart, Reference, ScatterChart, Series
from openpyxl.chart.axis import ChartLines
from openpyxl.chart.marker import Marker
from openpyxl.chart.shapes import GraphicalProperties
from openpyxl.drawing.line import LineProperties

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "tests", "fixtures", "chart", "openpyxl_line.xlsx")

wb = Workbook()
ws = wb.active
ws.title = "Data"
rows = [("Item", "North", "South", "West", "X"),
        ("A", 3, 5, 1, 1.5),
        ("B", 7, 2, 4, 2.5),
        ("C", 4, 6, 2, 4),
        ("D", 1, 3, 8, 7),
        ("E", 5, 4, 3, 8)]
for row in rows:
    ws.append(row)

values = Reference(ws, min_col=2, max_col=4, min_row=1, max_row=6)
categories = Reference(ws, min_col=1, min_row=2, max_row=6)


def finish(chart, anchor):
    chart.add_data(values, titles_from_data=True)
    chart.set_categories(categories)
    chart.legend = None
    ws.add_chart(chart, anchor)


line = LineChart()
line.grouping = "standard"
line.marker = True
finish(line, "G1")
line.series[0].marker = Marker(symbol="triangle", size=9)

stacked = LineChart()
stacked.grouping = "stacked"
finish(stacked, "G16")
for s in stacked.series:
    s.smooth = True
    s.marker = Marker(symbol="none")

percent = LineChart()
percent.grouping = "percentStacked"
percent.dropLines = ChartLines()
percent.hiLowLines = ChartLines(spPr=GraphicalProperties(ln=LineProperties(solidFill="FF0000", w=25400)))
finish(percent, "G31")

for style, anchor in (("standard", "Q1"), ("marker", "Q16"), ("filled", "Q31")):
    radar = RadarChart()
    radar.type = style
    finish(radar, anchor)

scatter = ScatterChart()
scatter.style = 13
scatter.scatterStyle = "lineMarker"
xs = Reference(ws, min_col=5, min_row=2, max_row=6)
for col, symbol in ((2, "circle"), (3, "auto")):
    s = Series(Reference(ws, min_col=col, min_row=1, max_row=6), xs, title_from_data=True)
    s.marker = Marker(symbol=symbol, size=7)
    s.smooth = False
    scatter.series.append(s)
scatter.legend = None
ws.add_chart(scatter, "AA1")

text_x = ScatterChart()
text_x.scatterStyle = "line"
s = Series(Reference(ws, min_col=4, min_row=1, max_row=6), categories, title_from_data=True)
s.marker = Marker(symbol="none")
s.smooth = False
text_x.series.append(s)
text_x.legend = None
ws.add_chart(text_x, "AA16")

wb.save(out)
print(out)
