#!/usr/bin/python3
"""Writes tests/fixtures/chart/openpyxl_pie.xlsx: a pie chart (first slice at 90
degrees, an exploded point with its own fill, a negative value, percent labels with
leader lines); a pie-of-pie chart split by position (second pie at 60 %, gap 150 %,
red series lines); a bar-of-pie chart split by custom points. Run by hand; the output
is committed."""
import os
import sys

from openpyxl import Workbook
from openpyxl.chart import PieChart, ProjectedPieChart, Reference
from openpyxl.chart.axis import ChartLines
from openpyxl.chart.label import DataLabelList
from openpyxl.chart.marker import DataPoint
from openpyxl.chart.pie_chart import CustomSplit
from openpyxl.chart.shapes import GraphicalProperties
from openpyxl.drawing.line import LineProperties

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "tests", "fixtures", "chart", "openpyxl_pie.xlsx")

wb = Workbook()
ws = wb.active
ws.title = "Data"
rows = [("Item", "Share", "Sales"),
        ("A", 40, 30),
        ("B", 30, 25),
        ("C", -20, 20),
        ("D", 10, 12),
        ("E", 0, 8),
        ("F", None, 5)]
for row in rows:
    ws.append(row)

categories = Reference(ws, min_col=1, min_row=2, max_row=7)

pie = PieChart()
pie.add_data(Reference(ws, min_col=2, min_row=1, max_row=7), titles_from_data=True)
pie.set_categories(categories)
pie.firstSliceAng = 90
pie.legend = None
pie.dataLabels = DataLabelList()
pie.dataLabels.showPercent = True
pie.dataLabels.showLeaderLines = True
pie.series[0].dPt = [DataPoint(idx=1, explosion=20, spPr=GraphicalProperties(solidFill="FF0000"))]
ws.add_chart(pie, "E1")


def projected(kind, **settings):
    chart = ProjectedPieChart()
    chart.ofPieType = kind
    for key, value in settings.items():
        setattr(chart, key, value)
    chart.add_data(Reference(ws, min_col=3, min_row=1, max_row=7), titles_from_data=True)
    chart.set_categories(categories)
    chart.legend = None
    return chart


pie_of_pie = projected("pie", splitType="pos", splitPos=2, secondPieSize=60, gapWidth=150)
pie_of_pie.serLines = ChartLines(spPr=GraphicalProperties(ln=LineProperties(solidFill="FF0000", w=19050)))
ws.add_chart(pie_of_pie, "E16")

bar_of_pie = projected("bar", splitType="cust", custSplit=CustomSplit(secondPiePt=[0, 4]))
bar_of_pie.serLines = ChartLines(spPr=GraphicalProperties(ln=LineProperties(solidFill="000000")))
bar_of_pie.series[0].dPt = [DataPoint(idx=4, spPr=GraphicalProperties(solidFill="00B050"))]
ws.add_chart(bar_of_pie, "E31")

wb.save(out)
print(out)
