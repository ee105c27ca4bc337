#!/usr/bin/python3
"""Prints what openpyxl reads of the pie charts of an XLSX file, one line per chart:
kind, the pie or of-pie settings, and every series' value reference, explosion and
data points (index, explosion, fill colour)."""
import sys

from openpyxl import load_workbook


def fill(spPr):
    if spPr is not None and spPr.solidFill is not None and spPr.solidFill.srgbClr is not None:
        return str(getattr(spPr.solidFill.srgbClr, "val", spPr.solidFill.srgbClr))
    return "-"


def line_fill(spPr):
    if spPr is None or spPr.ln is None:
        return "-"
    return fill(spPr.ln)


wb = load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for chart in ws._charts:
        parts = [chart.tagname]
        if chart.tagname == "pieChart":
            parts.append("first=%s" % chart.firstSliceAng)
        if chart.tagname == "ofPieChart":
            cust = "-"
            if chart.custSplit is not None:
                cust = ",".join(str(p) for p in chart.custSplit.secondPiePt)
            # openpyxl 3.0 keeps no series lines it reads; report them when it does.
            lines = chart.__dict__.get("serLines")
            lines = line_fill(lines.spPr) if lines is not None else "none"
            parts.append("type=%s split=%s pos=%s size=%s gap=%s cust=%s lines=%s" % (
                chart.ofPieType, chart.splitType, chart.splitPos, chart.secondPieSize, chart.gapWidth,
                cust, lines))
        for s in chart.series:
            points = " ".join("%s:%s:%s" % (p.idx, p.explosion, fill(p.spPr)) for p in s.dPt)
            parts.append("%s x%s [%s]" % (s.val.numRef.f, s.explosion, points))
        print(" ".join(parts))
