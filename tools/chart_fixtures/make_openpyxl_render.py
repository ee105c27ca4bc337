#!/usr/bin/python3
"""Writes tests/fixtures/chart/openpyxl_render.xlsx: a column chart with per-point
fills, a point marker, cross ticks and gridlines; a stacked area chart with an
outlined point; bubble charts (sizes by area, by width at half scale with negative
bubbles); a doughnut with two rings, an exploded point and per-point fills.
Run by hand; the output is committed."""
import os
import sys

from openpyxl import Workbook
from openpyxl.chart import AreaChart, BarChart, BubbleChart, DoughnutChart, Reference, Series
from openpyxl.chart.axis import ChartLines
from openpyxl.chart.marker import DataPoint, Marker
from openpyxl.chart.shapes import GraphicalProperties
from openpyxl.drawing.line import LineProperties

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "tests", "fixtures", "chart", "openpyxl_render.xlsx")

wb = Workbook()
ws = wb.active
ws.title = "Data"
rows = [("Item", "North", "South", "X", "Y", "Size", "Size2"),
        ("A", 3, 5, 1, 2, 1, -1),
        ("B", 7, 2, 2, 4, 4, 2),
        ("C", 4, 6, 3, 3, 0, 4),
        ("D", 1, 3, 4, 1, 9, 1)]
for row in rows:
    ws.append(row)

values = Reference(ws, min_col=2, max_col=3, min_row=1, max_row=5)
categories = Reference(ws, min_col=1, min_row=2, max_row=5)

column = BarChart()
column.type = "col"
column.add_data(values, titles_from_data=True)
column.set_categories(categories)
column.legend = None
column.y_axis.scaling.min = 0
column.y_axis.scaling.max = 8
column.y_axis.majorUnit = 2
column.y_axis.majorGridlines = ChartLines()
column.y_axis.majorTickMark = "cross"
column.x_axis.majorTickMark = "out"
column.y_axis.delete = False
column.x_axis.delete = False
red = DataPoint(idx=1, spPr=GraphicalProperties(solidFill="FF0000"))
green = DataPoint(idx=2, spPr=GraphicalProperties(solidFill="00B050"))
green.marker = Marker(symbol="triangle", size=9)
column.series[0].dPt = [red, green]
ws.add_chart(column, "I1")

area = AreaChart()
area.grouping = "stacked"
area.add_data(values, titles_from_data=True)
area.set_categories(categories)
area.legend = None
area.x_axis.delete = False
area.y_axis.delete = False
outlined = DataPoint(idx=0, spPr=GraphicalProperties(solidFill="FFC000"))
outlined.spPr.line = LineProperties(solidFill="000000", w=28575)
area.series[1].dPt = [outlined]
ws.add_chart(area, "I16")


def bubbles(size_column, **settings):
    chart = BubbleChart()
    for key, value in settings.items():
        setattr(chart, key, value)
    xs = Reference(ws, min_col=4, min_row=2, max_row=5)
    ys = Reference(ws, min_col=5, min_row=2, max_row=5)
    sizes = Reference(ws, min_col=size_column, min_row=2, max_row=5)
    series = Series(values=ys, xvalues=xs, zvalues=sizes, title="Bubbles")
    series.dPt = [DataPoint(idx=1, spPr=GraphicalProperties(solidFill="7030A0"))]
    chart.series.append(series)
    chart.legend = None
    chart.x_axis.scaling.min = 0
    chart.x_axis.scaling.max = 5
    chart.y_axis.scaling.min = 0
    chart.y_axis.scaling.max = 5
    chart.x_axis.delete = False
    chart.y_axis.delete = False
    # openpyxl puts both value axes on the left; the X axis belongs at the bottom.
    chart.x_axis.axPos = "b"
    return chart


ws.add_chart(bubbles(6), "S1")
ws.add_chart(bubbles(7, bubbleScale=50, sizeRepresents="w", showNegBubbles=True), "S16")

doughnut = DoughnutChart()
doughnut.add_data(values, titles_from_data=True)
doughnut.set_categories(categories)
doughnut.legend = None
doughnut.holeSize = 50
doughnut.firstSliceAng = 90
exploded = DataPoint(idx=0, explosion=25, spPr=GraphicalProperties(solidFill="FF0000"))
doughnut.series[1].dPt = [exploded]
ws.add_chart(doughnut, "I31")

wb.save(out)
print(out)
