#!/usr/bin/python3
"""Prints what openpyxl reads of the charts of an XLSX file, one line per chart:
kind, the bubble or doughnut settings, and every series' data points (index,
explosion, fill colour, marker symbol and size)."""
import sys

from openpyxl import load_workbook


def point(p):
    fill = "-"
    if p.spPr is not None and p.spPr.solidFill is not None and p.spPr.solidFill.srgbClr is not None:
        fill = str(getattr(p.spPr.solidFill.srgbClr, "val", p.spPr.solidFill.srgbClr))
    marker = "-"
    if p.marker is not None:
        marker = "%s/%s" % (p.marker.symbol, p.marker.size)
    return "%s:%s:%s:%s" % (p.idx, p.explosion, fill, marker)


wb = load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for chart in ws._charts:
        parts = [chart.tagname]
        if chart.tagname == "bubbleChart":
            parts.append("scale=%s neg=%s size=%s" % (chart.bubbleScale, chart.showNegBubbles, chart.sizeRepresents))
        if chart.tagname == "doughnutChart":
            parts.append("hole=%s first=%s" % (chart.holeSize, chart.firstSliceAng))
        for s in chart.series:
            parts.append("[" + " ".join(point(p) for p in s.dPt) + "]")
        print(" ".join(parts))
