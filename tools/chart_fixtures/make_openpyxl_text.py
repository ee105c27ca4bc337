#!/usr/bin/python3
"""Writes tests/fixtures/chart/openpyxl_text.xlsx: column, bar and area charts with
titles (rich and taken from a cell), legends in every position and one with a manual
layout, and data labels (values, categories, series names, percentages, positions,
a deleted point label, leader lines). Run by hand; the output is committed."""
import os
import sys

from openpyxl import Workbook
from openpyxl.chart import AreaChart, BarChart, Reference
from openpyxl.chart.label import DataLabel, DataLabelList
from openpyxl.chart.layout import Layout, ManualLayout
from openpyxl.chart.legend import Legend
from openpyxl.chart.text import Text
from openpyxl.chart.title import Title
from openpyxl.chart.data_source import StrRef

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "tests", "fixtures", "chart", "openpyxl_text.xlsx")

wb = Workbook()
ws = wb.active
ws.title = "Data"
rows = [("Item", "North", "South", "West"), ("A", 3, 5, 1), ("B", 7, 2, 4), ("C", 4, 6, 2), ("D", 1, 3, 8)]
for row in rows:
    ws.append(row)
ws["F20"] = "Sales by region"

values = Reference(ws, min_col=2, max_col=4, min_row=1, max_row=5)
categories = Reference(ws, min_col=1, min_row=2, max_row=5)


def make(kind, grouping, anchor, legend_pos):
    chart = BarChart() if kind != "area" else AreaChart()
    if kind != "area":
        chart.type = kind
    chart.grouping = grouping
    if grouping != "clustered" and kind != "area":
        chart.overlap = 100
    chart.add_data(values, titles_from_data=True)
    chart.set_categories(categories)
    if legend_pos is None:
        chart.legend = None
    else:
        chart.legend = Legend(legendPos=legend_pos)
    ws.add_chart(chart, anchor)
    return chart


# 1: rich title, legend at the bottom, values outside the end of the bars.
c1 = make("col", "clustered", "H1", "b")
c1.title = "Quarterly sales"
c1.dataLabels = DataLabelList(showVal=True, dLblPos="outEnd")

# 2: title from a cell, legend on the right, category names and series names in the middle.
c2 = make("bar", "stacked", "H16", "r")
c2.title = Title(tx=Text(strRef=StrRef(f="Data!$F$20")), overlay=False)
c2.dataLabels = DataLabelList(showCatName=True, showSerName=True, dLblPos="ctr", separator="; ")

# 3: no title element text (the default text), legend on the left, series-level
# series names; point 1 shows its value instead.
c3 = make("col", "percentStacked", "H31", "l")
c3.title = Title(overlay=True)
c3.title.tx = None
c3.series[0].dLbls = DataLabelList(showSerName=True, showVal=False)
c3.series[0].dLbls.dLbl = [DataLabel(idx=1, showVal=True, showSerName=False)]

# 4: legend at the top, area values with leader lines.
c4 = make("area", "standard", "R1", "t")
c4.dataLabels = DataLabelList(showVal=True, showLeaderLines=True)

# 5: legend at the top right.
c5 = make("area", "stacked", "R16", "tr")

# 6: legend placed by hand at the bottom left.
c6 = make("col", "clustered", "R31", "r")
c6.legend.layout = Layout(manualLayout=ManualLayout(xMode="edge", yMode="edge", x=0.05, y=0.7, w=0.4, h=0.25))

wb.save(out)
print(out)
