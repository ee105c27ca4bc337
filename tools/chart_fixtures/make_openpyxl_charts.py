#!/usr/bin/python3
"""Writes tests/fixtures/chart/openpyxl_styles.xlsx: a bar chart whose parts carry
solid, gradient and pattern fills, dashed lines, text properties with rotation and
fonts, manual layouts and axis scalings. Run by hand; the output is committed."""
import os
import sys

from openpyxl import Workbook
from openpyxl.chart import BarChart, Reference
from openpyxl.chart.layout import Layout, ManualLayout
from openpyxl.chart.shapes import GraphicalProperties
from openpyxl.chart.text import RichText, Text
from openpyxl.chart.title import Title
from openpyxl.drawing.fill import (ColorChoice, GradientFillProperties, GradientStop, LinearShadeProperties,
                                   PatternFillProperties)
from openpyxl.drawing.line import LineProperties
from openpyxl.drawing.text import (CharacterProperties, Font, Paragraph, ParagraphProperties,
                                   RegularTextRun, RichTextProperties)

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "tests", "fixtures", "chart", "openpyxl_styles.xlsx")

wb = Workbook()
ws = wb.active
ws.title = "Data"
rows = [("Item", "North", "South"), ("A", 3, 5), ("B", 7, 2), ("C", 4, 6)]
for row in rows:
    ws.append(row)

chart = BarChart()
values = Reference(ws, min_col=2, max_col=3, min_row=1, max_row=4)
chart.add_data(values, titles_from_data=True)
chart.set_categories(Reference(ws, min_col=1, min_row=2, max_row=4))

# Series 1: solid fill with alpha and a dashed, round-capped outline.
s1 = chart.series[0]
s1.graphicalProperties = GraphicalProperties(solidFill="4F81BD")
s1.graphicalProperties.line = LineProperties(solidFill="1F3864", w=25400, prstDash="dash", cap="rnd")

# Series 2: a pattern fill and a long-dash line with a miter join.
s2 = chart.series[1]
s2.graphicalProperties = GraphicalProperties(
    pattFill=PatternFillProperties(prst="dkDnDiag", fgClr=ColorChoice(srgbClr="C0504D"),
                                   bgClr=ColorChoice(srgbClr="FFFFFF")))
s2.graphicalProperties.line = LineProperties(solidFill="000000", w=12700, prstDash="lgDash")

# Plot area: a linear gradient of three stops; chart space: solid fill.
chart.plot_area.graphicalProperties = GraphicalProperties(
    gradFill=GradientFillProperties(
        gsLst=[GradientStop(pos=0, srgbClr="FFFFFF"), GradientStop(pos=50000, srgbClr="DCE6F2"),
               GradientStop(pos=100000, srgbClr="B9CDE5")],
        lin=LinearShadeProperties(ang=5400000, scaled=False)))
chart.graphical_properties = GraphicalProperties(solidFill="F2F2F2")
chart.plot_area.layout = Layout(manualLayout=ManualLayout(
    layoutTarget="inner", xMode="edge", yMode="edge", x=0.1, y=0.15, w=0.7, h=0.7))

# Title: rich text with a bold italic Carlito run and a second paragraph.
run_props = CharacterProperties(sz=1600, b=True, i=True, solidFill="1F497D", latin=Font(typeface="Carlito"))
title_text = RichText(bodyPr=RichTextProperties(rot=0),
                      p=[Paragraph(pPr=ParagraphProperties(defRPr=run_props),
                                   r=[RegularTextRun(rPr=run_props, t="Sales")]),
                         Paragraph(r=[RegularTextRun(t="by region")])])
chart.title = Title(tx=Text(rich=title_text), overlay=False)
chart.title.layout = Layout(manualLayout=ManualLayout(x=0.3, y=0.02))

# Axes: rotated tick labels with text properties, fixed scaling.
chart.x_axis.txPr = RichText(bodyPr=RichTextProperties(rot=-5400000),
                             p=[Paragraph(pPr=ParagraphProperties(defRPr=CharacterProperties(
                                 sz=900, u="sng", strike="sngStrike", latin=Font(typeface="+mn-lt",
                                                                                 charset=-128))),
                                 endParaRPr=CharacterProperties(lang="en-US"))])
chart.y_axis.scaling.min = 0
chart.y_axis.scaling.max = 10
chart.y_axis.scaling.orientation = "maxMin"
chart.y_axis.delete = False
chart.x_axis.delete = False

chart.legend.layout = Layout(manualLayout=ManualLayout(x=0.82, y=0.3, w=0.15, h=0.4))

ws.add_chart(chart, "E2")
wb.save(out)
print(out)
